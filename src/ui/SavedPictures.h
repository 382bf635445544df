#pragma once

#include "ui/PictureDecode.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

class QQmlEngine;

// The pictures the kiosk downloaded, as its screens show them: the menu's cards, the options
// of a product's detail and the basket's lines. Qt Quick decodes the files an item names one
// after another on a thread of its own, and enlarges a picture to cover a box larger than the
// file; these are decoded on two threads of their own, at the size shown and never larger (a
// smaller one is scaled as it is drawn). The first open of a category waited for its
// products' pictures one by one. They load through the engine's "saved" image provider.
namespace SavedPictures {

// What an item names for a saved file; empty for an empty path.
QUrl address(const QString& savedPath);
// The file an address's id (the part after the provider's name) stands for; the id is the
// path in base64url, since a file name may hold anything a URL would change.
QString idOf(const QString& savedPath);
QString pathOf(const QString& id);

// The size a picture is decoded at for a box (PictureDecode::decodeSize).
QSize decodeSize(const QSize& original, const QSize& requested);

using Decoded = PictureDecode::Decoded;
// The file decoded at decodeSize(its size, requested), at most at that size
// (PictureDecode::decode). Safe on any thread.
Decoded decode(const QString& path, const QSize& requested);

// Pictures shown alike, each group at one size, the size the first of them is asked for: the
// menu's product tiles, the detail dialog's option cards, the basket's lines. Once decodeAhead() is called (a
// customer has started an order) those not asked for yet are decoded at that size on a pool
// thread, one after another, within a budget of memory, while the customer chooses; each goes
// to the first item that asks for it at that size. The first open of a category, or of a
// product's options, waited for its pictures to decode, which later opens found in Qt Quick's
// cache. A group's new list keeps what it still holds and drops the rest; dropAhead()
// drops all of it, and forgets what was asked for, when the kiosk is readied for the next
// customer: what their screens ask for from then on is not decoded again. The budget counts
// what each decode allocates while it runs, besides what is held: one that would pass it is
// left to the item that asks for it.
void showAlike(const QString& group, const QStringList& paths);
void decodeAhead();
void dropAhead();
// How many are decoded ahead and not asked for yet (tests); the budget in bytes (8 MB).
int decodedAhead();
void setDecodeAheadBudget(qsizetype bytes);

// A picture a screen shows in its first frame, by itself, through an item loaded synchronously
// (the product detail's): what that item names to show the file at `size`. Its decode starts
// now on the pool, so that it runs while the screen is made; the item's request takes it,
// waiting for what is left of it, or decodes it itself where the pool has not begun it. The
// last few stay decoded, so the screen's later opens do not decode them again. The first open
// of a product's detail decoded its picture on the interface thread, some 12 ms.
QUrl firstFrameAddress(const QString& savedPath, const QSize& size);

// Waits until no decode runs (before an engine goes); false when that takes longer than the bound.
bool waitForDecodes(int timeoutMs = -1);

// Puts the provider on the engine once.
void provideTo(QQmlEngine* engine);

}  // namespace SavedPictures
