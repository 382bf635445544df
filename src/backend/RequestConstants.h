#pragma once

#include "backend/Mutations.h"
#include "backend/Queries.h"
#include "backend/RequestModel.h"

// The request builders of the cloud and of the message server. Stateless.
class RequestConstants {
public:
    virtual ~RequestConstants() = default;

    Mutations mutations;
    Queries queries;

    // The password grant: http://<address>:<port>/Token with form fields.
    RequestModel getTokenRequest(const QString& applicationName, const QString& password, int port,
                                 const QString& serverAddress, const QString& userName) const;
    // The account e-mail from the point of sale's global setting "UserName".
    RequestModel getLicenseEmailRequest(int port, const QString& serverAddress) const;
    // The kiosk's enrolment with the cloud REST service: POST "kiosk" under the base address,
    // the device number and the account e-mail as headers, no body.
    RequestModel addKioskRequest(const QString& licenseEmail, const QString& deviceNumber) const;
    // The point of sale's work periods: form fields "query" = "wp" and "serial" = the device
    // number, no bearer token; the answer is a list whose first element is the result.
    RequestModel getEndOfDayInfo(const QString& deviceNumber, int port, const QString& serverAddress) const;
};
