/*
 * Keeps a link and its data source pointing at each other: the old source's list is left before
 * the new one is joined.
 */
#include "platform/data/DataLink.h"

#include "platform/data/DataSource.h"

#include <algorithm>

namespace r01::data {

DataLink::~DataLink() { SetDataSource(nullptr); }

void DataLink::SetDataSource(DataSource* source) {
  if (source == source_) return;
  if (source_)
    source_->links_.erase(std::remove(source_->links_.begin(), source_->links_.end(), this), source_->links_.end());
  source_ = source;
  if (source_) source_->links_.push_back(this);
}

}  // namespace r01::data
