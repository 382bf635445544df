/*
 * Counts the holds in one block that CountdownHolds owns and each hold points to weakly, calling
 * back when the total leaves or reaches zero.
 */
#include "core/CountdownHold.h"

#include <utility>

CountdownHold::CountdownHold(const std::shared_ptr<Counts>& counts, CountdownHolder holder) : m_counts(counts), m_holder(holder) {
    // Read before the increment: a second hold finds a total of 1 and calls nothing.
    const bool wasFree = counts->total() == 0;
    ++counts->byHolder[std::size_t(holder)];
    if (wasFree && counts->changed) counts->changed();
}

CountdownHold::CountdownHold(CountdownHold&& other) noexcept
    : m_counts(std::exchange(other.m_counts, {})), m_holder(other.m_holder) {}

CountdownHold& CountdownHold::operator=(CountdownHold&& other) noexcept {
    if (this != &other) {
        release();
        m_counts = std::exchange(other.m_counts, {});
        m_holder = other.m_holder;
    }
    return *this;
}

void CountdownHold::release() {
    // Emptied first, so a repeated release lowers nothing; the local pointer keeps the counts
    // alive through the callback.
    const std::shared_ptr<Counts> counts = std::exchange(m_counts, {}).lock();
    if (!counts) return;
    --counts->byHolder[std::size_t(m_holder)];
    if (counts->total() == 0 && counts->changed) counts->changed();
}

CountdownHolds::CountdownHolds(std::function<void()> changed) : m_counts(std::make_shared<CountdownHold::Counts>()) {
    m_counts->changed = std::move(changed);
}

CountdownHold CountdownHolds::take(CountdownHolder holder) { return CountdownHold(m_counts, holder); }
