/*
 * Makes a port that leaves new connections unanswered: a raw socket listens, nothing accepts, and
 * client sockets fill its queue until one attempt times out. start runs once per object.
 */
#include "SilentTcpListener.h"

#include <QTcpSocket>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

SilentTcpListener::SilentTcpListener() = default;

SilentTcpListener::~SilentTcpListener() {
    m_fillers.clear();
    if (m_fd >= 0) ::close(m_fd);
}

bool SilentTcpListener::start() {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
    // Linux still completes one connection at a backlog of 0, so the queue has to be filled by
    // trial.
    if (::listen(m_fd, 0) != 0) return false;
    socklen_t length = sizeof address;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return false;
    m_port = ntohs(address.sin_port);
    // Connections that complete fill the accept queue; once one stays unanswered the
    // listener is silent.
    for (int i = 0; i < 8; ++i) {
        auto filler = std::make_shared<QTcpSocket>();
        filler->connectToHost(host(), m_port);
        const bool connected = filler->waitForConnected(300);
        m_fillers.append(filler);
        // The unanswered socket is kept too, still trying, until destruction.
        if (!connected) return true;
    }
    return false;
}
