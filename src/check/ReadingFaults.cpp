/*
 * Turns an XML parser's complaint about a file that is not well formed into an Italian explanation
 * with the way to mend it. explainNotWellFormed looks for known phrases in the English
 * description, takes the first branch that matches and, where the message carries element names or
 * line numbers, cuts them out with between. A description no branch knows gets a general sentence
 * with line and column. Whatever the branch, the parser's own words are added at the end. Nothing
 * is kept between calls.
 */
#include "ReadingFaults.h"

namespace esiti {

namespace {

// The text of `description` between `before` and `after`; "" when not there.
std::string between(std::string_view description, std::string_view before, std::string_view after)
{
    // Both searches take the first hit, and `after` is sought past the end of `before`. When
    // `after` is not found, npos as the length takes all the rest, so a message cut short still
    // gives its last word.
    const std::size_t start = description.find(before);
    if (start == std::string_view::npos)
        return "";
    const std::size_t from = start + before.size();
    const std::size_t end = description.find(after, from);
    return std::string(description.substr(from, end == std::string_view::npos ? end : end - from));
}

} // namespace

std::string explainNotWellFormed(int line, int column, std::string_view description)
{
    const std::string where
        = "Alla riga " + std::to_string(line) + ", colonna " + std::to_string(column);
    const auto has
        = [&](std::string_view words) { return description.find(words) != std::string_view::npos; };
    std::string explanation;
    if (has("xmlParseEntityRef: no name") || has("EntityRef: expecting ';'")) {
        explanation = where
            + " c'è un carattere & scritto così com'è, per esempio in un nome come «Rossi & "
              "Figli»: in XML la & apre un riferimento. Scrivere &amp; al suo posto.";
    } else if (has("StartTag: invalid element name")) {
        explanation = where
            + " c'è un carattere < dentro un testo: in XML apre un elemento. Scrivere &lt; al "
              "suo posto.";
    } else if (has("Opening and ending tag mismatch: ")) {
        const std::string opened = between(description, "mismatch: ", " line ");
        const std::string openedAt = between(description, " line ", " and ");
        const std::size_t andAt = description.rfind(" and ");
        const std::string closed(description.substr(andAt + 5));
        explanation = "Alla riga " + std::to_string(line) + " il tag di chiusura </" + closed
            + "> non corrisponde all'elemento <" + opened + "> aperto alla riga " + openedAt
            + ": chiudere gli elementi nell'ordine inverso a quello in cui sono aperti, con lo "
              "stesso nome.";
    } else if (has("Premature end of data in tag ")) {
        const std::string opened = between(description, "in tag ", " line ");
        // The line number may end the description: with no line break after it, between returns
        // all that follows " line ".
        const std::string openedAt = between(description, " line ", "\n");
        explanation = "Il file finisce alla riga " + std::to_string(line)
            + " prima che l'elemento <" + opened + "> aperto alla riga " + openedAt
            + " sia chiuso: il file è stato troncato (una copia o un invio interrotto). "
              "Rigenerarlo o ricopiarlo per intero.";
    } else if (has("Extra content at the end of the document")) {
        explanation = where
            + " c'è altro contenuto dopo la fine dell'elemento principale: un file XML ne ha uno "
              "solo. Forse sono stati uniti due file: tenerne uno solo, o dividerli.";
    } else if (has("XML declaration allowed only at the start of the document")) {
        explanation = "La dichiarazione <?xml ... ?> alla riga " + std::to_string(line)
            + " non è all'inizio del file: togliere tutto ciò che la precede (righe vuote, spazi "
              "o altri caratteri).";
    } else if (has("are not valid in the file's encoding") || has("Input is not proper UTF-8")) {
        explanation = where
            + " ci sono byte che non appartengono alla codifica dichiarata nella prima riga: il "
              "file è stato salvato in un'altra codifica. Salvarlo in UTF-8, o dichiarare la "
              "codifica in cui è scritto (per esempio encoding=\"windows-1252\").";
    } else if (has("Entity '") && has("' not defined")) {
        // "Entity 'egrave' not defined" gives egrave: the closing quote is sought from after the
        // opening one.
        const std::string entity = between(description, "Entity '", "'");
        explanation = where + " c'è il riferimento &" + entity
            + ";, che XML non conosce (viene dall'HTML): scrivere il carattere stesso (per "
              "esempio «è» invece di &egrave;).";
    } else if (has("Document is empty") || has("Start tag expected, '<' not found")) {
        explanation = "Il file è vuoto o non contiene XML: controllare di aver scelto il file "
                      "giusto.";
    } else {
        explanation = where + " il file non è XML ben formato: correggere il punto indicato.";
    }
    return explanation + " Dettaglio tecnico: «" + std::string(description) + "».";
}

} // namespace esiti
