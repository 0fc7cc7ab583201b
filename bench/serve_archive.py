#!/usr/bin/env python3
"""Fills an archive that esiti-report --export sqlite made with a national one's
worth of rows, for the benchmark of esiti-report --serve.

  serve_archive.py ARCHIVE.sqlite [LOTS [PARTIES_PER_LOT]]

The archive must exist (the export of any small file makes its layout); its rows
are added to: bodies with a file per year 2021-2023, each lot of a body read in
two or three of them with its sums paid growing (and now and then falling), three
parties per lot (two participants, one of them the winner) drawn from a pool of
firms, a few placeholders and findings. Then run esiti-report --export sqlite on
any file once more, to write the search index.
"""
import random
import sqlite3
import sys

YEARS = (2021, 2022, 2023)
LOTS_PER_BODY = 50  # distinct lots of a body, each in 2 of the 3 years on average
SUBJECTS = ["Manutenzione ordinaria strade comunali", "Servizio di pulizia degli uffici",
            "Fornitura di cancelleria", "Riqualificazione energetica scuola",
            "Servizio di refezione scolastica", "Fornitura e posa di corpi illuminanti a LED",
            "Servizio di trasporto scolastico", "Lavori di rifacimento della copertura"]
WORDS = ["Edilizia", "Servizi", "Impianti", "Costruzioni", "Informatica", "Trasporti",
         "Verde", "Pulizie", "Ristorazione", "Studio", "Città", "Società", "Più", "Adriatica"]


def main():
    path = sys.argv[1]
    lots = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    rnd = random.Random(190)
    per_body = LOTS_PER_BODY * 2  # readings per body over the three years
    bodies = max(1, lots // per_body)
    firms = max(10, lots // 3)
    db = sqlite3.connect(path)
    db.execute("PRAGMA journal_mode = OFF")
    db.execute("PRAGMA synchronous = OFF")
    db.execute("PRAGMA cache_size = -262144")
    file_id = db.execute("SELECT coalesce(max(id), 0) FROM file").fetchone()[0]
    lot_id = db.execute("SELECT coalesce(max(id), 0) FROM lotto").fetchone()[0]
    party_id = db.execute("SELECT coalesce(max(id), 0) FROM soggetto").fetchone()[0]
    finding_id = db.execute("SELECT coalesce(max(id), 0) FROM segnalazione").fetchone()[0]
    made = 0
    for body in range(bodies):
        code = "%011d" % (80000000000 + body)
        name = "Comune di %s %d" % (rnd.choice(WORDS), body)
        files, lot_rows, party_rows, finding_rows = [], [], [], []
        for year in YEARS:
            file_id += 1
            files.append((file_id, "/dati/%s/%d/esiti.xml" % (code, year), "2024-01-01T00:00:00Z",
                          "1.1", 1, "Pubblicazione legge 190", name, "%d-01-31" % (year + 1),
                          "%d-01-31" % (year + 1), year, str(year), 1, 0, 0, 0))
            numero = 0
            for lot in range(LOTS_PER_BODY):
                if (lot + year) % 3 == 0 and lot % 2 == 0:
                    continue
                if made >= lots:
                    break
                numero += 1
                lot_id += 1
                made += 1
                cig = "%010X" % (body * 1000 + lot + 0x1000000000)
                awarded = float((body * 7919 + lot * 104729) % 500000 + 1000)
                paid = round(awarded * (year - 2020) / 3 * rnd.uniform(0.5, 1.3), 2)
                lot_rows.append((lot_id, file_id, numero, cig, code, name,
                                 "%s %d" % (rnd.choice(SUBJECTS), lot), "01-PROCEDURA APERTA",
                                 awarded, str(awarded), paid, str(paid), code + "|" + cig, "cig"))
                members = [rnd.randrange(firms) for _ in range(2)]
                for position, firm in enumerate(members):
                    party_id += 1
                    placeholder = firm % 997 == 0
                    key = "00000000000" if placeholder else "%011d" % (10000000000 + firm)
                    party_rows.append((party_id, lot_id, "partecipanti", None, key,
                                       "%s %s %d S.r.l." % (WORDS[firm % 14], WORDS[firm % 13], firm),
                                       key, 1 if placeholder else 0, 1 if position == 0 else 0))
                party_id += 1
                winner = members[0]
                key = "%011d" % (10000000000 + winner)
                party_rows.append((party_id, lot_id, "aggiudicatari", None, key,
                                   "%s %s %d S.r.l." % (WORDS[winner % 14], WORDS[winner % 13], winner),
                                   key, 0, None))
                if lot % 10 == 0:
                    finding_id += 1
                    finding_rows.append((finding_id, file_id, lot_id, numero * 20, "avviso",
                                         "CIG-CONTROLLO", "cig", cig,
                                         "Il CIG non supera il controllo", None, 0))
        db.executemany("INSERT INTO file (id, percorso, letto, versione, leggibile, titolo, "
                       "entePubblicatore, dataPubblicazioneDataset, dataUltimoAggiornamentoDataset, "
                       "annoRiferimento, annoRiferimento_testo, schema_valido, errori, avvisi, note) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", files)
        db.executemany("INSERT INTO lotto (id, file_id, numero, cig, codiceFiscaleProp, "
                       "denominazione, oggetto, sceltaContraente, importoAggiudicazione, "
                       "importoAggiudicazione_testo, importoSommeLiquidate, "
                       "importoSommeLiquidate_testo, chiave_lotto, chiave_lotto_tipo) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)", lot_rows)
        db.executemany("INSERT INTO soggetto (id, lotto_id, elenco, raggruppamento, codiceFiscale, "
                       "ragioneSociale, chiave, segnaposto, aggiudicatario) "
                       "VALUES (?,?,?,?,?,?,?,?,?)", party_rows)
        db.executemany("INSERT INTO segnalazione (id, file_id, lotto_id, riga, gravita, codice, "
                       "elemento, valore, messaggio, suggerimento, tra_file) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?)", finding_rows)
        if made >= lots:
            break
    db.commit()
    db.execute("ANALYZE")
    db.commit()
    print("%d lots, %d parties, %d bodies" % (
        db.execute("SELECT count(*) FROM lotto").fetchone()[0],
        db.execute("SELECT count(*) FROM soggetto").fetchone()[0], body + 1))


if __name__ == "__main__":
    main()
