#pragma once

#include <QString>

// The states a hub connection reports.
enum class HubStatus { Connecting, Connected, Reconnecting, Disconnected, SlowConnection, ConnectionError };

// "connecting", "connected", "reconnecting", "disconnected", "slow connection", "connection error".
QString hubStatusName(HubStatus status);
