#!/usr/bin/env python3
"""Writes esiti files for the benchmark.

  generate.py lots SIZE_MB OUT.xml       realistic lots until the file is about SIZE_MB
  generate.py participants P OUT.xml     one lot with P participants and a winning
                                         grouping of P members
"""
import random
import sys

FIRMS = ["Edilizia Rossi S.r.l.", "Pulito Più Società Cooperativa", "Servizi Città S.p.A.",
         "Impianti Elettrici Ferrari & Figli S.n.c.", "Verde Pubblico Bianchi S.r.l.",
         "Informatica Adriatica S.p.A.", "Trasporti Esposito S.r.l.", "Costruzioni Romano S.p.A.",
         "Studio Tecnico Associato Colombo", "Ristorazione Collettiva Ricci S.r.l."]
FOREIGN = ["Bau Gröber GmbH", "Société Générale d'Éclairage SAS", "Straßenbau Müller GmbH"]
SUBJECTS = ["Manutenzione ordinaria strade comunali - zona nord", "Servizio di pulizia degli uffici",
            "Fornitura di cancelleria e materiale d'ufficio", "Riqualificazione energetica scuola \"G. Verdi\"",
            "Servizio di refezione scolastica", "Fornitura e posa di corpi illuminanti a LED <lotto 2>"]
PROCEDURES = ["01-PROCEDURA APERTA", "04-PROCEDURA NEGOZIATA SENZA PREVIA PUBBLICAZIONE DEL BANDO",
              "23-AFFIDAMENTO DIRETTO"]


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def party(rnd, tag, role=None, foreign=False, indent="        "):
    if foreign:
        key, code, name = "identificativoFiscaleEstero", "DE%09d" % rnd.randrange(10**9), rnd.choice(FOREIGN)
    else:
        key, code, name = "codiceFiscale", "%011d" % rnd.randrange(10**11), rnd.choice(FIRMS)
    out = [f"{indent}<{tag}>", f"{indent}  <{key}>{code}</{key}>",
           f"{indent}  <ragioneSociale>{esc(name)}</ragioneSociale>"]
    if role:
        out.append(f"{indent}  <ruolo>{role}</ruolo>")
    out.append(f"{indent}</{tag}>")
    return "\n".join(out)


def grouping(rnd, tag, members):
    roles = ["02-MANDATARIA"] + ["01-MANDANTE"] * (members - 1)
    inner = "\n".join(party(rnd, "membro", r, foreign=(i == 2), indent="          ")
                      for i, r in enumerate(roles))
    return f"        <{tag}>\n{inner}\n        </{tag}>"


def lot(rnd, participants=None):
    if participants is None:
        kind = rnd.randrange(4)
        if kind == 0:
            plist = [party(rnd, "partecipante")]
            wlist = [party(rnd, "aggiudicatario")]
        elif kind == 1:
            plist = [party(rnd, "partecipante", foreign=(i == 2)) for i in range(rnd.randrange(2, 6))]
            wlist = [party(rnd, "aggiudicatario")]
        elif kind == 2:
            plist = [grouping(rnd, "raggruppamento", 3), party(rnd, "partecipante")]
            wlist = [grouping(rnd, "aggiudicatarioRaggruppamento", 3)]
        else:
            plist = [party(rnd, "partecipante")]
            wlist = [party(rnd, "aggiudicatario"), party(rnd, "aggiudicatario")]
    else:
        plist = [party(rnd, "partecipante", foreign=(i % 7 == 3)) for i in range(participants)]
        wlist = [grouping(rnd, "aggiudicatarioRaggruppamento", participants)]
    amount = "%d.%02d" % (rnd.randrange(500, 900000), rnd.randrange(100))
    return "\n".join([
        "    <lotto>",
        "      <cig>%s</cig>" % ("Z%09X" % rnd.randrange(16**9)),
        "      <strutturaProponente>",
        "        <codiceFiscaleProp>00987650321</codiceFiscaleProp>",
        "        <denominazione>Comune di Sant'Ilario in Valle - Area Tecnica</denominazione>",
        "      </strutturaProponente>",
        "      <oggetto>%s</oggetto>" % esc(rnd.choice(SUBJECTS)),
        "      <sceltaContraente>%s</sceltaContraente>" % rnd.choice(PROCEDURES),
        "      <partecipanti>", *plist, "      </partecipanti>",
        "      <aggiudicatari>", *wlist, "      </aggiudicatari>",
        "      <importoAggiudicazione>%s</importoAggiudicazione>" % amount,
        "      <tempiCompletamento>",
        "        <dataInizio>2024-%02d-%02d</dataInizio>" % (rnd.randrange(1, 13), rnd.randrange(1, 29)),
        "        <dataUltimazione>2025-%02d-%02d</dataUltimazione>" % (rnd.randrange(1, 13), rnd.randrange(1, 29)),
        "      </tempiCompletamento>",
        "      <importoSommeLiquidate>%s</importoSommeLiquidate>" % amount,
        "    </lotto>",
    ])


HEAD = """<?xml version="1.0" encoding="utf-8" standalone="no"?>
<legge190:pubblicazione xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:legge190="legge190_1_0">
  <metadata>
    <titolo>Pubblicazione 1 legge 190</titolo>
    <abstract>Dataset generato per il benchmark</abstract>
    <dataPubblicazioneDataset>2025-01-31</dataPubblicazioneDataset>
    <entePubblicatore>Comune di Sant'Ilario in Valle</entePubblicatore>
    <dataUltimoAggiornamentoDataset>2025-01-30</dataUltimoAggiornamentoDataset>
    <annoRiferimento>2024</annoRiferimento>
    <urlFile>https://trasparenza.example.it/legge190/2024/dataset.xml</urlFile>
    <licenza>IODL 2.0</licenza>
  </metadata>
  <data>
"""
TAIL = "  </data>\n</legge190:pubblicazione>\n"


def main():
    mode, amount, out = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    rnd = random.Random(190)
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write(HEAD)
        if mode == "lots":
            written, target = len(HEAD), int(amount * 1024 * 1024)
            while written < target:
                block = lot(rnd) + "\n"
                f.write(block)
                written += len(block.encode("utf-8"))
        else:
            f.write(lot(rnd, participants=int(amount)) + "\n")
        f.write(TAIL)


if __name__ == "__main__":
    main()
