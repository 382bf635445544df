#pragma once

#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class QTcpSocket;

namespace CcvSocketConnect {

// Opens the socket's connection to host:port. None once connected, otherwise the failure's
// text: refused, unreachable, an unknown host, or no answer within the time-out (the attempt
// is then aborted). While the socket does not exist any more the task never resumes.
QCoro::Task<std::optional<QString>> open(QTcpSocket* socket, QString host, quint16 port, std::chrono::milliseconds timeout);

}  // namespace CcvSocketConnect
