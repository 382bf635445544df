// A picture downloaded from the cloud, decoded for a box of the size the first two bytes give
// (0 to 1020 a side, 0 asking nothing of that side) and a budget the third byte gives. What
// comes back is no larger than the box asks, a decode never takes (much) more memory than it
// says it takes, and one beyond its budget is not decoded at all. SVG files are left out here:
// they are drawn with fonts, which need a GUI application.
#include "FuzzSupport.h"
#include "ui/PictureDecode.h"

#include <QBuffer>
#include <QImageReader>
#include <atomic>
#include <cstdio>
#include <limits>
#include <sanitizer/allocator_interface.h>

namespace {

// What is allocated while a decode runs, counted by the sanitizer's hooks.
std::atomic<bool> counting{false};
std::atomic<long long> current{0};
std::atomic<long long> peak{0};

void onMalloc(const volatile void*, size_t size) {
    if (!counting.load(std::memory_order_relaxed)) return;
    const long long now = current.fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
    long long seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

void onFree(const volatile void* pointer) {
    if (!counting.load(std::memory_order_relaxed) || pointer == nullptr) return;
    current.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void*>(pointer))));
}

const bool hooked = (__sanitizer_install_malloc_and_free_hooks(onMalloc, onFree), true);

// Besides the picture's own buffers, Qt and the readers keep a little of their own: a copy of
// the file, tables, a row or two.
constexpr long long slack = 4 * 1024 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)hooked;
    if (size < 3) return 0;
    const QSize requested(data[0] * 4, data[1] * 4);
    // The third byte: a budget in steps of 256 KiB, or none at all (255).
    const qint64 budget = data[2] == 255 ? std::numeric_limits<qint64>::max() : qint64(data[2]) * 256 * 1024;
    const QByteArray file = FuzzSupport::bytes(data + 3, size - 3);
    {
        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        const QByteArray format = QImageReader::imageFormat(&buffer);
        if (format.startsWith("svg")) return 0;
    }

    current = 0;
    peak = 0;
    counting = true;
    const PictureDecode::Decoded decoded = PictureDecode::decodeBytes(file, requested, budget);
    counting = false;
    const long long used = peak.load();

    if (decoded.picture.isNull()) {
        if (decoded.error.isEmpty() && !decoded.overBudget) FuzzSupport::broken("a picture that does not decode says why");
    } else {
        if (decoded.overBudget) FuzzSupport::broken("a picture beyond its budget is not decoded");
        if (decoded.bytes > budget) FuzzSupport::broken("a decode stays within its budget");
        if (decoded.picture.size() != PictureDecode::decodeSize(decoded.original, requested))
            FuzzSupport::broken("a picture is decoded at the size its box asks");
        if (decoded.bytes > PictureDecode::memoryLimit) FuzzSupport::broken("no decode takes more than the limit");
    }
    if (decoded.overBudget && decoded.bytes <= budget) FuzzSupport::broken("only a decode beyond its budget is refused for it");
    // What the decode said it takes, it took (the picture handed back included).
    if (used > decoded.bytes + qint64(file.size()) + slack) {
        std::fprintf(stderr, "used %lld bytes, said %lld (file %lld, %d x %d)\n", used, static_cast<long long>(decoded.bytes),
                     static_cast<long long>(file.size()), decoded.original.width(), decoded.original.height());
        FuzzSupport::broken("a decode takes no more memory than it says");
    }
    return 0;
}
