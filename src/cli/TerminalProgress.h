#pragma once

#include "OneLine.h"
#include "Phrase.h"
#include "ReportProgress.h"
#include "SystemPhrases.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace esiti {

// "lotto 120 di 1220" (German "Los 120 von 1220") on one line, rewritten in place and cleared at
// the end.
class TerminalProgress : public ReportProgress {
public:
    explicit TerminalProgress(std::ostream& err)
        : m_err(err)
    {
    }
    ~TerminalProgress() override { clear(); }

    void BeginLots(std::size_t count) override
    {
        m_total = count;
        m_step = std::max<std::size_t>(1, count / 200);
    }

    // Counted from 1, so that the last line shown is "lotto N di N".
    void LotReached(std::size_t index) override
    {
        const std::size_t lot = index + 1;
        if (lot % m_step != 0 && lot != 1 && lot != m_total)
            return;
        show(say(phrases::ProgressLot, std::to_string(lot), std::to_string(m_total)));
    }

    // Any line, in place of the one shown; for a run whose steps are not lots.
    void show(const std::string& text)
    {
        const std::string line = onOneLine(text);
        m_err << '\r' << line << std::string(m_shown > line.size() ? m_shown - line.size() : 0, ' ')
              << std::flush;
        m_shown = std::max(m_shown, line.size());
    }

private:
    void clear()
    {
        if (m_shown > 0)
            m_err << '\r' << std::string(m_shown, ' ') << '\r' << std::flush;
    }

    std::ostream& m_err;
    std::size_t m_total = 0;
    std::size_t m_step = 1;
    std::size_t m_shown = 0;
};

} // namespace esiti
