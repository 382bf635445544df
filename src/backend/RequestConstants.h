#pragma once

// The request texts of the cloud and of the message server.
class RequestConstants {
public:
    virtual ~RequestConstants() = default;
};
