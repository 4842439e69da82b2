#include "platform/data/CancelRegistry.h"

#include <sched.h>

namespace r01::data {

CancelRegistry::Slot CancelRegistry::slots_[CancelRegistry::kSlots];

bool CancelRegistry::Add(Target* target) noexcept {
  if (!target) return false;
  for (Slot& slot : slots_) {
    Target* expected = nullptr;
    if (slot.target.compare_exchange_strong(expected, target)) return true;
  }
  return false;
}

void CancelRegistry::Remove(Target* target) noexcept {
  if (!target) return;
  for (Slot& slot : slots_) {
    Target* expected = target;
    if (!slot.target.compare_exchange_strong(expected, nullptr)) continue;
    // A CancelAll that loaded the target before it left the slot counted
    // itself in users first; wait for it to finish with the target. (One in
    // this thread's own signal handler has finished before we run again.)
    while (slot.users.load() != 0) sched_yield();
    return;
  }
}

int CancelRegistry::CancelAll() noexcept {
  int called = 0;
  for (Slot& slot : slots_) {
    slot.users.fetch_add(1);
    if (Target* target = slot.target.load(); target && target->cancel) {
      target->cancel(target);
      ++called;
    }
    slot.users.fetch_sub(1);
  }
  return called;
}

int CancelRegistry::Count() noexcept {
  int n = 0;
  for (const Slot& slot : slots_)
    if (slot.target.load()) ++n;
  return n;
}

}  // namespace r01::data
