#include "Cell.h"

#include "Amount.h"

namespace esiti {

Cell textCell(std::string_view text, std::uint32_t line)
{
    Cell cell;
    cell.kind = text.empty() ? CellKind::Empty : CellKind::Text;
    cell.text = text;
    cell.line = line;
    return cell;
}

Cell numberCell(double number)
{
    Cell cell;
    cell.kind = CellKind::Number;
    cell.number = number;
    return cell;
}

Cell amountCell(std::string_view text, std::uint32_t line)
{
    Cell cell = textCell(text, line);
    const AmountReading amount = readAmount(text);
    if (amount.fault == AmountFault::None) {
        cell.kind = CellKind::Amount;
        // Amounts have at most 14 digits: the double nearest to the cents gives
        // them back exactly when printed with two decimals.
        cell.number = static_cast<double>(amount.cents) / 100.0;
    }
    return cell;
}

Cell dateCell(std::string_view text, std::uint32_t line)
{
    Cell cell = textCell(text, line);
    constexpr std::size_t PlainDate = 10; // YYYY-MM-DD: no time zone, no blanks
    if (text.size() != PlainDate)
        return cell;
    // Spreadsheets count 1900 as a leap year: before 1 March 1900 their days are
    // one off, so such a date stays text.
    if (const auto date = parseDate(text);
        date && (date->year > 1900 || (date->year == 1900 && date->month >= 3))) {
        cell.kind = CellKind::Date;
        cell.date = *date;
    }
    return cell;
}

} // namespace esiti
