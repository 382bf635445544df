#pragma once

// The message server's token and account e-mail.
class AuthServices {
public:
    virtual ~AuthServices() = default;
};
