#pragma once

#include "device/AutomationObject.h"

#include <memory>

namespace hx::sim {

class CallLog;
class Faults;
class Model;
struct DataloggerTiming;

// A new server object on the network of model: one automation object with
// the members of the device object server (PhysId, Value, DoRead, ...),
// numbered instance in the call log. It logs its accesses into log and
// fails those that faults say.
std::unique_ptr<AutomationObject> createServerObject(Model &model, const DataloggerTiming &timing, Faults &faults,
                                                     CallLog &log, int instance);

} // namespace hx::sim
