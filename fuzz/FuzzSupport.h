#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

// Shared by every fuzz target. Before the first input a Qt application object is made (some
// readers log through Qt) and a log service that keeps nothing is installed, so no reader
// reaches the network; Qt's own messages are dropped to keep the fuzzer's output readable.
namespace FuzzSupport {

QByteArray bytes(const uint8_t* data, size_t size);

// Stops the run as a finding when a reader breaks one of its promises.
[[noreturn]] void broken(const char* promise);

}  // namespace FuzzSupport
