// A text frame of the message server's hub.
#include "FuzzSupport.h"
#include "platform/HubMessage.h"
#include "util/AppError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An AppError is an accepted way to refuse input; other exceptions escape and end the run.
    try {
        const std::optional<HubMessage> message = HubMessage::fromText(QString::fromUtf8(FuzzSupport::bytes(data, size)));
        if (!message) return 0;
        for (const HubMessage::Invocation& invocation : message->invocations) {
            if (!invocation.arguments.is_array()) FuzzSupport::broken("the arguments are a list");
            // The text is discarded: the call is there to exercise writing out whatever arguments
            // were parsed.
            JsonRead::dump(invocation.arguments);
        }
    } catch (const AppError&) {
    }
    return 0;
}
