#pragma once

#include <array>
#include <functional>
#include <memory>

// Who may hold the idle countdown (and, for a sale, the new customer's reset).
enum class CountdownHolder { Sale, MessageServerCheck, SettingsScreen };

// One holder's hold on the idle countdown: taken from CountdownHolds, released by release(),
// by a move over it or by its end, whichever comes first, so that a holder lets go however
// it ends. A hold that outlives its holds releases nothing.
class CountdownHold {
public:
    CountdownHold() = default;  // holds nothing
    CountdownHold(CountdownHold&& other) noexcept;
    CountdownHold& operator=(CountdownHold&& other) noexcept;
    CountdownHold(const CountdownHold&) = delete;
    CountdownHold& operator=(const CountdownHold&) = delete;
    ~CountdownHold() { release(); }

    bool holds() const { return !m_counts.expired(); }
    void release();

    struct Counts {
        std::array<int, 3> byHolder{};
        std::function<void()> changed;
        int total() const { return byHolder[0] + byHolder[1] + byHolder[2]; }
    };

private:
    friend class CountdownHolds;
    CountdownHold(const std::shared_ptr<Counts>& counts, CountdownHolder holder);

    std::weak_ptr<Counts> m_counts;
    CountdownHolder m_holder = CountdownHolder::Sale;
};

// The holds on the idle countdown: it runs only while none is out. `changed` is called each
// time the countdown becomes held or free.
class CountdownHolds {
public:
    explicit CountdownHolds(std::function<void()> changed);
    CountdownHolds(const CountdownHolds&) = delete;
    CountdownHolds& operator=(const CountdownHolds&) = delete;

    [[nodiscard]] CountdownHold take(CountdownHolder holder);
    bool any() const { return m_counts->total() > 0; }
    bool heldBy(CountdownHolder holder) const { return m_counts->byHolder[std::size_t(holder)] > 0; }

private:
    std::shared_ptr<CountdownHold::Counts> m_counts;
};
