/*
 * Gathers findings into a batch whose texts share one buffer, counts them as they are made, and
 * builds Finding objects only when they are told to the holder. add() wraps the message between
 * begin() and end(), and handOn() then tells the batch on the spot or, where a thread is allowed,
 * lets it grow to BatchSize before sending it aside. Once that thread runs, the holder is its own
 * until drain() returns. flush() must come last, since a batch that never filled is held until
 * then.
 */
#include "FindingReport.h"

#include "Amount.h"
#include "CheckPhrases.h"
#include "FilePhrases.h"
#include "XsdValues.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace esiti::check {

namespace {

// Whether `message` quotes `value` as «VALUE».
bool namesQuoted(std::string_view message, std::string_view value)
{
    const std::string_view Open = phrases::QuoteOpen.text();
    const std::string_view Close = phrases::QuoteClose.text();
    // The value may first turn up bare or inside a longer word, so the search goes on one
    // character further until an occurrence has both marks right beside it.
    for (std::size_t at = message.find(value); at != std::string_view::npos;
         at = message.find(value, at + 1)) {
        if (message.substr(0, at).ends_with(Open)
            && message.substr(at + value.size()).starts_with(Close))
            return true;
    }
    return false;
}

} // namespace

// A thread that tells batches of findings through the holder in the order they
// were sent, and gives their emptied room back for the next ones. The findings
// are made and freed on it: glibc's allocator makes a thread that frees
// another's memory wait for it.
class FindingReport::Aside {
public:
    explicit Aside(FindingHolder& holder)
        : m_holder(holder)
    {
        // Started in the body, when the mutex, the queue and the flags that run() reads are all
        // constructed.
        m_thread = std::thread([this] { run(); });
    }

    // Stops after the batch being told; those still waiting are dropped.
    ~Aside()
    {
        {
            // Set under the mutex, or run() could test its condition just before and then sleep
            // through the notification.
            const std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    Aside(const Aside&) = delete;
    Aside& operator=(const Aside&) = delete;

    // Waits while a few batches wait already, so that a sink slower than the
    // reading holds the reading back rather than fill memory, and returns an
    // emptied batch to fill next. Throws what the holder threw, once.
    Batch send(Batch batch)
    {
        Batch next;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_waiting.size() < WaitingAtMost; });
            throwFailure();
            m_waiting.push_back(std::move(batch));
            // An emptied batch brings its capacity along; while none has come back yet, the caller
            // gets a fresh one.
            if (!m_emptied.empty()) {
                next = std::move(m_emptied.back());
                m_emptied.pop_back();
            }
        }
        m_changed.notify_all();
        return next;
    }

    // Waits until every batch sent has been told. Throws what the holder
    // threw, once.
    void drain()
    {
        std::unique_lock lock(m_mutex);
        // An empty queue is not enough: run() takes a batch out before telling it, and m_busy
        // covers that time.
        m_changed.wait(lock, [&] { return m_waiting.empty() && !m_busy; });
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
        Finding finding;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_quit || !m_waiting.empty(); });
            if (m_quit)
                return;
            Batch batch = std::move(m_waiting.front());
            m_waiting.pop_front();
            m_busy = true;
            // The lock is released while telling, so send() can queue more batches meanwhile.
            lock.unlock();
            std::exception_ptr failure;
            // An exception leaving a thread's function would end the program, so it is stored for
            // the next send() or drain() to throw on the caller's thread.
            try {
                tell(batch, m_holder, finding);
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            m_emptied.push_back(std::move(batch));
            m_busy = false;
            // The first failure is kept until it is thrown; batches after it are still told.
            if (failure && !m_failure)
                m_failure = failure;
            m_changed.notify_all();
        }
    }

    FindingHolder& m_holder;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_waiting;
    std::vector<Batch> m_emptied; // told, their room kept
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

// Defined here because the unique_ptr needs Aside complete to delete it. m_aside is declared after
// m_holder and so goes first, joining the thread while the holder still lives.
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
    std::string_view value, std::string_view message, std::optional<std::string_view> suggestion)
{
    begin(element, value);
    m_batch.texts += message;
    end(kind, line, suggestion);
}

void FindingReport::add(const FindingKind& kind, std::uint32_t line, std::string_view element,
    std::string_view value, std::initializer_list<std::string_view> message,
    std::optional<std::string_view> suggestion)
{
    begin(element, value);
    for (std::string_view piece : message)
        m_batch.texts += piece;
    end(kind, line, suggestion);
}

void FindingReport::begin(std::string_view element, std::string_view value)
{
    std::string& texts = m_batch.texts;
    Made& made = m_batch.made.emplace_back();
    // Offsets are kept rather than views, since the buffer may move as it grows. With a start of
    // 100, a CIG of 10 characters, an element of 3 and a value of 2, the ends are 110, 113 and
    // 115.
    made.start = texts.size();
    made.hasCig = m_cig.has_value();
    if (m_cig)
        texts += *m_cig;
    made.ends[0] = texts.size();
    texts += element;
    made.ends[1] = texts.size();
    texts += value;
    made.ends[2] = texts.size();
}

void FindingReport::end(
    const FindingKind& kind, std::uint32_t line, std::optional<std::string_view> suggestion)
{
    std::string& texts = m_batch.texts;
    Made& made = m_batch.made.back();
    // Only the message is searched, from ends[2] on, so the value field itself does not count as
    // naming the suggestion. The note goes in before ends[3] is set and so belongs to the message.
    if (suggestion && !namesQuoted(std::string_view(texts).substr(made.ends[2]), *suggestion))
        texts += say(phrases::SuggestionNote, *suggestion);
    made.ends[3] = texts.size();
    if (suggestion)
        texts += *suggestion;
    made.ends[4] = texts.size();
    made.hasSuggestion = suggestion.has_value();
    // Only the address is kept, so the kind must outlive the telling, which may come later and on
    // the other thread.
    made.kind = &kind;
    made.line = line;
    made.lot = m_lot;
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
    // Inside a lot nothing goes on before leaveLot(): tell() sorts within one batch, and a lot
    // split over two would lose its line order. A batch can therefore exceed BatchSize.
    if (!m_lot)
        handOn();
}

void FindingReport::handOn()
{
    // The thread starts with the first full batch, so a file with few findings never pays for one.
    // Until then neither branch below applies and the batch is simply held.
    if (m_asideAllowed && m_batch.made.size() >= BatchSize && !m_aside) {
        try {
            m_aside = std::make_unique<Aside>(m_holder);
        } catch (const std::system_error&) {
            m_asideAllowed = false; // no thread to be had: they are told here
        }
    }
    if (m_aside) {
        if (m_batch.made.size() >= BatchSize)
            m_batch = m_aside->send(std::move(m_batch));
    } else if (!m_asideAllowed) {
        tell(m_batch, m_holder, m_finding);
    }
}

void FindingReport::tell(Batch& batch, FindingHolder& holder, Finding& finding)
{
    // A lot's schema findings come before its data's: they go on by line.
    std::vector<Made>& made = batch.made;
    const auto byLine = [](const Made& a, const Made& b) { return a.line < b.line; };
    for (auto run = made.begin(); run != made.end();) {
        const std::size_t lot = run->lot;
        const auto end = lot == 0
            ? run + 1
            : std::find_if(run, made.end(), [&](const Made& next) { return next.lot != lot; });
        // The stable sort keeps findings on the same line in the order they were made.
        if (!std::is_sorted(run, end, byLine))
            std::stable_sort(run, end, byLine);
        run = end;
    }
    const auto empty = [&] {
        made.clear();
        batch.texts.clear();
    };
    // The batch is emptied on failure too, so findings already told are not told again; the rest
    // of it is dropped.
    try {
        for (const Made& one : made) {
            const auto piece = [&](std::size_t i) {
                const std::size_t from = i ? one.ends[i - 1] : one.start;
                return std::string_view(batch.texts).substr(from, one.ends[i] - from);
            };
            // The same Finding is refilled after being moved from, so optional fields are reset
            // explicitly, or one finding's CIG or suggestion could show up in the next.
            finding.kind = one.kind;
            finding.line = one.line;
            finding.lot = one.lot;
            if (one.hasCig)
                finding.cig = piece(0);
            else
                finding.cig.reset();
            finding.element = piece(1);
            finding.value = piece(2);
            finding.message = piece(3);
            if (one.hasSuggestion)
                finding.suggestion = piece(4);
            else
                finding.suggestion.reset();
            finding.alsoInLots.clear();
            holder.take(std::move(finding));
        }
    } catch (...) {
        empty();
        throw;
    }
    empty();
}

void FindingReport::flush()
{
    if (m_aside) {
        if (!m_batch.made.empty())
            m_aside->send(std::move(m_batch));
        // send() left m_batch moved from; made empty again, it gives the tell() below nothing to
        // do.
        m_batch = {};
        // After this the thread is idle, and the holder may be used from here.
        m_aside->drain();
    }
    tell(m_batch, m_holder, m_finding);
    m_holder.flush();
}

std::string quoted(std::string_view value)
{
    constexpr std::size_t Longest = 80;
    // A character takes at least one byte, so 80 bytes or fewer need no counting.
    if (value.size() <= Longest || characterCount(value) <= Longest)
        return joined({phrases::QuoteOpen.text(), value, phrases::QuoteClose.text()});
    // The cut starts at byte 80 and moves past UTF-8 continuation bytes so as not to split a
    // character: a two-byte one at bytes 79 and 80 puts the end at 81.
    std::size_t end = Longest;
    while (end < value.size() && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
        ++end;
    return joined(
        {phrases::QuoteOpen.text(), value.substr(0, end), "…", phrases::QuoteClose.text()});
}

std::string shownDate(std::string_view iso)
{
    // Italian sentences quote the file's yyyy-mm-dd as it is.
    if (currentLanguage() != Language::German)
        return std::string(iso);
    // The pieces below are cut at fixed places, so the ten-character shape is tested apart from
    // parseDate(), which judges the date itself.
    const bool plain = iso.size() == 10 && iso[4] == '-' && iso[7] == '-'
        && std::all_of(
            iso.begin(), iso.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
    if (!plain || !parseDate(iso))
        return std::string(iso);
    return joined({iso.substr(8, 2), ".", iso.substr(5, 2), ".", iso.substr(0, 4)});
}

std::string euros(std::uint64_t cents)
{
    // AmountTotal does the grouping and the decimal comma: 1321513251 cents become 13.215.132,51
    // before the sign is added.
    AmountTotal amount;
    amount.add(cents);
    return amount.italianText() + " \u20ac";
}

} // namespace esiti::check
