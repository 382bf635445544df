#include "payment/dojo/DojoPaymentResponseModel.h"

DojoPaymentResponseModel DojoPaymentResponseModel::fromJson(const Json& json) {
    JsonRead::requireObject(json, "The Dojo sale answer");
    DojoPaymentResponseModel answer;
    answer.requestId = JsonRead::text(json, "requestId");
    answer.location = JsonRead::text(json, "location");
    answer.userMessage = JsonRead::text(json, "userMessage");
    return answer;
}

Json DojoPaymentResponseModel::toJson() const {
    Json json = Json::object();
    json["requestId"] = jsonOrNull(requestId);
    json["location"] = jsonOrNull(location);
    json["userMessage"] = jsonOrNull(userMessage);
    return json;
}
