#include "platform/DeviceInfoFunc.h"

#include "platform/MachineId.h"

QCoro::Task<QString> DeviceInfoFunc::getDeviceNumber() { co_return MachineId::read(); }
