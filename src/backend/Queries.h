#pragma once

#include "backend/RequestModel.h"

struct TerminalModel;

// The GraphQL queries of the message server and of the cloud. Stateless; the cloud documents
// read the account id (preference "masterUserId") when they are built.
class Queries {
public:
    // The message-server GraphQL request named "Get Product".
    RequestModel _graphqlTerminalRequestModel(Json body, const TerminalModel& terminal) const;
    RequestModel checkProductAvailable(const std::optional<QString>& productName, const TerminalModel& terminal) const;

    // The cloud catalogue (CloudDocuments.cpp).
    RequestModel getSettings() const;
    RequestModel getKioskThemeSettings() const;
    RequestModel getCategoriesProducts() const;
    RequestModel getProductTagGroups(std::optional<qint64> productId) const;
    RequestModel getPortions(std::optional<qint64> productId) const;
    RequestModel getPaymentTypes() const;
    RequestModel getKioskPaymentTypes(std::optional<qint64> kioskId) const;
    RequestModel getHomeAds() const;
    RequestModel getCustomerLanguages() const;
    RequestModel getAllLanguages() const;
    // The cloud account row of the e-mail.
    RequestModel getMasterUsers(const std::optional<QString>& email) const;
};
