/*
 * Relays a data set's notifications to the attached links and keeps the registration with that set
 * in step with the pointer held here.
 */
#include "platform/data/DataSource.h"

#include "platform/data/DataLink.h"

#include <algorithm>

namespace r01::data {

DataSource::~DataSource() {
  // With a set still bound, links hear ActiveChanged here, before their pointers to this source
  // are cleared.
  SetDataSet(nullptr);
  for (DataLink* l : links_) l->source_ = nullptr;
}

void DataSource::SetDataSet(DataSet* ds) {
  // Rebinding the same set returns early, so links hear nothing.
  if (ds == dataSet_) return;
  if (dataSet_) dataSet_->DetachSource(this);
  dataSet_ = ds;
  if (dataSet_) dataSet_->AttachSource(this);
  NotifyActive();
}

// Links may detach while being notified: iterate over a copy.
void DataSource::NotifyActive() {
  for (DataLink* l : std::vector<DataLink*>(links_)) l->ActiveChanged();
}
void DataSource::NotifyChanged() {
  for (DataLink* l : std::vector<DataLink*>(links_)) l->DataSetChanged();
}
void DataSource::NotifyScrolled() {
  for (DataLink* l : std::vector<DataLink*>(links_)) l->DataSetScrolled();
}
void DataSource::NotifyEditing() {
  for (DataLink* l : std::vector<DataLink*>(links_)) l->EditingChanged();
}
void DataSource::NotifyRecord(Field* f) {
  for (DataLink* l : std::vector<DataLink*>(links_)) l->RecordChanged(f);
}

}  // namespace r01::data
