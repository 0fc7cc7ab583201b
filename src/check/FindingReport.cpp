#include "FindingReport.h"

#include "Amount.h"
#include "XsdValues.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace esiti::check {

namespace {

// The note that ends the message of a finding with a suggestion.
constexpr std::string_view SuggestionBefore = " Correzione proposta: scrivere «";
constexpr std::string_view SuggestionAfter = "».";

// Whether `message` quotes `value` as «VALUE».
bool namesQuoted(std::string_view message, std::string_view value)
{
    constexpr std::string_view Open = "«";
    constexpr std::string_view Close = "»";
    for (std::size_t at = message.find(value); at != std::string_view::npos;
         at = message.find(value, at + 1)) {
        if (message.substr(0, at).ends_with(Open)
            && message.substr(at + value.size()).starts_with(Close))
            return true;
    }
    return false;
}

} // namespace

// A thread that gives the holder batches of findings in the order they were
// sent, and gives back what it is done with for the sending thread to free.
class FindingReport::Aside {
public:
    explicit Aside(FindingHolder& holder)
        : m_holder(holder)
    {
        m_thread = std::thread([this] { run(); });
        m_holder.keepSpent(); // seen by the thread once it takes the first batch
    }

    // Stops after the batch being told; those still waiting are dropped.
    ~Aside()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    Aside(const Aside&) = delete;
    Aside& operator=(const Aside&) = delete;

    // Waits while a few batches wait already, so that a sink slower than the
    // reading holds the reading back rather than fill memory, and returns what
    // the thread is done with. Throws what the holder threw, once.
    std::vector<std::vector<Finding>> send(std::vector<Finding> batch)
    {
        std::vector<std::vector<Finding>> spent;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_waiting.size() < WaitingAtMost; });
            throwFailure();
            m_waiting.push_back(std::move(batch));
            spent.swap(m_spent);
        }
        m_changed.notify_all();
        return spent;
    }

    // Waits until every batch sent has been told, and frees them. Throws what
    // the holder threw, once.
    void drain()
    {
        std::vector<std::vector<Finding>> spent;
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_waiting.empty() && !m_busy; });
        spent.swap(m_spent);
        throwFailure();
    }

private:
    static constexpr std::size_t WaitingAtMost = 4;

    void throwFailure()
    {
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_quit || !m_waiting.empty(); });
            if (m_quit)
                return;
            std::vector<Finding> batch = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_busy = true;
            lock.unlock();
            std::exception_ptr failure;
            try {
                m_holder.takeAll(batch);
            } catch (...) {
                failure = std::current_exception();
            }
            std::vector<std::vector<Finding>> spent = m_holder.takeSpent();
            lock.lock();
            m_spent.push_back(std::move(batch));
            for (std::vector<Finding>& findings : spent)
                m_spent.push_back(std::move(findings));
            m_busy = false;
            if (failure && !m_failure)
                m_failure = failure;
            m_changed.notify_all();
        }
    }

    FindingHolder& m_holder;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<Finding>> m_waiting;
    std::vector<std::vector<Finding>> m_spent; // told, for the sending thread to free
    bool m_busy = false;
    bool m_quit = false;
    std::exception_ptr m_failure;
    std::thread m_thread;
};

FindingReport::FindingReport(FindingSink& sink, bool aside)
    : m_holder(sink)
    , m_asideAllowed(aside)
{
}

FindingReport::~FindingReport() = default;

void FindingReport::enterLot(std::size_t number, std::optional<std::string> cig)
{
    m_lot = number;
    m_cig = std::move(cig);
}

void FindingReport::leaveLot()
{
    m_lot = 0;
    m_cig.reset();
    handOn();
}

void FindingReport::add(const FindingKind& kind, std::uint32_t line, std::string_view element,
    std::string_view value, std::string message, std::optional<std::string> suggestion)
{
    if (suggestion && !namesQuoted(message, *suggestion)) {
        m_text.assign(message).append(SuggestionBefore).append(*suggestion).append(SuggestionAfter);
        record(kind, line, element, value, m_text, std::move(suggestion));
    } else {
        record(kind, line, element, value, message, std::move(suggestion));
    }
}

void FindingReport::add(const FindingKind& kind, std::uint32_t line, std::string_view element,
    std::string_view value, std::initializer_list<std::string_view> message,
    std::optional<std::string> suggestion)
{
    m_text.clear();
    for (std::string_view piece : message)
        m_text += piece;
    if (suggestion && !namesQuoted(m_text, *suggestion))
        m_text.append(SuggestionBefore).append(*suggestion).append(SuggestionAfter);
    record(kind, line, element, value, m_text, std::move(suggestion));
}

void FindingReport::record(const FindingKind& kind, std::uint32_t line, std::string_view element,
    std::string_view value, std::string_view message, std::optional<std::string> suggestion)
{
    Finding& finding = m_batch.emplace_back();
    // In the room a finding already told leaves, where there is one.
    if (!m_spareTexts.empty()) {
        finding.message = std::move(m_spareTexts.back());
        m_spareTexts.pop_back();
    }
    finding.message.assign(message);
    finding.suggestion = std::move(suggestion);
    finding.kind = &kind;
    finding.line = line;
    finding.lot = m_lot;
    finding.cig = m_cig;
    finding.element = element;
    finding.value = value;
    m_schemaValid = m_schemaValid && !kind.againstSchema();
    switch (kind.severity) {
    case Severity::Errore:
        ++m_errors;
        break;
    case Severity::Avviso:
        ++m_warnings;
        break;
    case Severity::Nota:
        ++m_notes;
        break;
    }
    if (!m_lot)
        handOn();
}

void FindingReport::handOn()
{
    if (m_asideAllowed && m_batch.size() >= BatchSize && !m_aside) {
        try {
            m_aside = std::make_unique<Aside>(m_holder);
        } catch (const std::system_error&) {
            m_asideAllowed = false; // no thread to be had: they are told here
        }
    }
    if (m_aside) {
        if (m_batch.size() >= BatchSize) {
            reuse(m_aside->send(std::exchange(m_batch, {})));
            m_batch.reserve(2 * BatchSize); // grown once, not moved at every doubling
        }
    } else if (!m_asideAllowed) {
        m_holder.takeAll(m_batch);
        m_batch.clear();
    }
}

void FindingReport::reuse(std::vector<std::vector<Finding>> spent)
{
    // Freeing them one by one, in memory long out of cache, was the reading's
    // costliest call: the room of their messages is written again instead, up
    // to that of sixteen batches.
    for (std::vector<Finding>& findings : spent) {
        for (Finding& finding : findings) {
            if (m_spareTexts.size() == 16 * BatchSize)
                return;
            if (finding.message.capacity() > std::string().capacity())
                m_spareTexts.push_back(std::move(finding.message));
        }
    }
}

void FindingReport::flush()
{
    if (m_aside) {
        if (!m_batch.empty())
            m_aside->send(std::exchange(m_batch, {}));
        m_aside->drain();
        m_spareTexts = {};
    }
    m_holder.takeAll(m_batch);
    m_batch.clear();
    m_holder.flush();
}

std::string quoted(std::string_view value)
{
    constexpr std::size_t Longest = 80;
    if (value.size() <= Longest || characterCount(value) <= Longest)
        return joined({"«", value, "»"});
    std::size_t end = Longest;
    while (end < value.size() && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
        ++end;
    return joined({"«", value.substr(0, end), "…»"});
}

std::string euros(std::uint64_t cents)
{
    AmountTotal amount;
    amount.add(cents);
    return amount.italianText() + " \u20ac";
}

} // namespace esiti::check
