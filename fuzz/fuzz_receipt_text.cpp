// The receipt layouts meet names, tags and header texts from the cloud and the settings: any
// text builds both printouts, Arabic ones laid out row by row, without a command of its own.
#include "FuzzSupport.h"
#include "models/CurrentLanguageModel.h"
#include "printing/BidiParagraph.h"
#include "printing/ReceiptLayout.h"

#include <algorithm>

namespace {

ReceiptContent contentWith(const QString& text) {
    ReceiptContent content;
    ProductModel line;
    line.displayName = text;
    line.quantity = 1;
    line.price = 2.5;
    Tags tag;
    tag.displayName = text;
    line.selectedOrderTags = {tag};
    content.lines = {line};
    content.headerWebAddress = text;
    content.orderNumber = text;
    return content;
}

// Everything after the last text byte the builder writes: five feeds and the full cut.
bool endsWithTheCut(const QByteArray& bytes) { return bytes.endsWith(QByteArray("\n\n\n\n\n\x1D" "V0")); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));

    const BidiParagraph paragraph(text);
    std::vector<char32_t> logical = paragraph.characters();
    const auto length = static_cast<qsizetype>(logical.size());
    // Laid out whole or cut at any place, a paragraph's rows hold its characters, each once.
    const qsizetype cut = length == 0 ? 0 : static_cast<qsizetype>(size % static_cast<size_t>(length + 1));
    const QList<uint> visual = (paragraph.visualLine(0, cut) + paragraph.visualLine(cut, length - cut)).toUcs4();
    std::vector<char32_t> shown(visual.begin(), visual.end());
    std::sort(logical.begin(), logical.end());
    std::sort(shown.begin(), shown.end());
    if (logical != shown) FuzzSupport::broken("a laid-out row holds the characters of its part of the paragraph");

    const ReceiptContent content = contentWith(text);
    const CurrentLanguageModel texts;
    for (const QByteArray& bytes : {ReceiptLayout::receipt(content, texts), ReceiptLayout::terminalError(content, texts)}) {
        if (!endsWithTheCut(bytes)) FuzzSupport::broken("a printout ends with its cut");
        if (bytes.count("\x1D" "V") != 1) FuzzSupport::broken("a text never carries a cut");
        if (bytes.contains("\x1B@")) FuzzSupport::broken("a text never carries the initialise command");
    }
    return 0;
}
