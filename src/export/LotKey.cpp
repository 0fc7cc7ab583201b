/*
 * Builds the text key of a lot and numbers the repeats of a key within one file. lotKey() works
 * from its arguments alone, while LotKeysOfFile::next() calls it without a number, counts the
 * result in m_seen and calls it again for a repeat. Lots must therefore come in file order, with
 * one LotKeysOfFile for each file.
 */
#include "LotKey.h"

#include "Amount.h"
#include "AsciiCase.h"
#include "Identifiers.h"
#include "Utf16.h"
#include "XsdValues.h"

namespace esiti {

LotKey lotKey(std::string_view bodyCode, std::string_view cig, std::string_view awarded,
    std::string_view procedure, const std::set<std::string>& winners, std::size_t occurrence)
{
    const std::string body = wellFormedUtf8(asciiUpper(trimBlanks(bodyCode)));
    const std::string cigKey = asciiUpper(trimBlanks(cig));
    LotKey made;
    if (checkCig(cigKey).verdict == CigCheck::Verdict::Valid) {
        made = {body + "|" + cigKey, "cig"};
    } else {
        // With body B, 1000.00 awarded, procedure P and winners A and C the key is B|100000|P|A,C.
        // An empty part still leaves its '|', so the parts keep their places.
        std::string key = body + "|";
        // A valid amount by its cents, however it is written (1000, 1000.00).
        if (const AmountReading amount = readAmount(awarded); amount.fault == AmountFault::None)
            key += std::to_string(amount.cents);
        else
            appendWellFormedUtf8(key, trimBlanks(awarded));
        key += '|';
        appendWellFormedUtf8(key, trimBlanks(procedure));
        key += '|';
        bool first = true;
        for (const std::string& winner : winners) {
            if (!first)
                key += ',';
            appendWellFormedUtf8(key, winner);
            first = false;
        }
        made = {std::move(key), "composta"};
    }
    if (occurrence > 1)
        made.key += "#" + std::to_string(occurrence);
    return made;
}

LotKey LotKeysOfFile::next(std::string_view bodyCode, std::string_view cig,
    std::string_view awarded, std::string_view procedure, const std::set<std::string>& winners)
{
    LotKey first = lotKey(bodyCode, cig, awarded, procedure, winners);
    // Counted under the key without its number: the third lot with key K finds 3 here and gets
    // K#3.
    const std::size_t occurrence = ++m_seen[first.key];
    if (occurrence == 1)
        return first;
    return lotKey(bodyCode, cig, awarded, procedure, winners, occurrence);
}

} // namespace esiti
