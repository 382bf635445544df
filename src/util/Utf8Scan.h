#pragma once

#include <QByteArrayView>

// Where UTF-8 bytes are valid, by the standard's rules (RFC 3629): no overlong form, no
// surrogate, nothing above U+10FFFF. For readers that must know where a peer's text stops
// being UTF-8, which Qt's decoders do not tell.
namespace Utf8Scan {

// How many bytes from the start are whole valid characters.
qsizetype validPrefix(QByteArrayView bytes);

// Whether the bytes begin one valid character that more bytes would finish ("\xE2\x82" of
// the euro sign): a read that ends there is cut, not wrong.
bool isUnfinishedCharacter(QByteArrayView bytes);

}  // namespace Utf8Scan
