#!/usr/bin/env python3
"""Writes the sample feast files data/samples/liturden.sva (code page 1250)
and data/samples/svatky.dat (code page 852): the switch line that turns the
computed calendar on, and Czech comment lines that explain it and how to add
one's own days. No fixed-date liturgical entries: the calendar places those
days itself, by the rules of the liturgical year."""
import pathlib

LAYERS = """\
/   cz          celostátní kalendář českých diecézí
/   cechy       česká církevní provincie, morava  moravská
/   praha, litomerice, hradec, budejovice, plzen, brno, olomouc, ostrava
/               kalendář diecéze (s jejími vlastními svátky)
/   general     jen obecný římský kalendář
"""

TEXT = """\
/ Svátky a výročí pro {program}.
/
/ Vlastní výročí a narozeniny: jeden den na řádek. Sloupce 1-3 den, sloupce 4-6
/ měsíc (čísla zarovnaná doprava), od sloupce 7 text (nejvýš {limit} znaků;
/ delší se zkrátí). Vlastní řádek má v ten den přednost před kalendářem.
/ Příklad (smažte lomítko na začátku a řádek platí):
/ 24 12{example}
/
/ Řádky začínající lomítkem jsou poznámky. Soubor je v kódové stránce {codepage};
/ smí být i v UTF-8 (soubor z linuxového editoru).
/
{tail}/ Řádek KALENDAR= (velkými písmeny, od sloupce 1) zapíná vypočtený liturgický
/ kalendář: den, pro který tu není vlastní řádek, ukáže svou slavnost, svátek
/ nebo závaznou památku tak, jak ji liturgický rok ten rok klade (přeložené
/ slavnosti v jiný den, neděle a pohyblivé svátky mají přednost).{colour}
/ Za rovnítko patří jméno kalendáře:
{layers}/ Bez řádku KALENDAR= ukazuje {program} ze svátků s pevným datem jen řádky
/ tohoto souboru{own}.
KALENDAR=cz
"""

LITURDEN_TAIL = """\
/ Řádek KATOL=0 vypne svátky, týden žaltáře a cyklus čtení, které patří jen
/ katolickému kalendáři, a s nimi i vypočtený kalendář; KATOL=1 nic nemění.
KATOL=1
/
"""

LITURDOS_TAIL = """\
/ Svátky, které LITURDOS ukazuje sám (Vánoce, Velikonoce, sv. Václav ...),
/ kalendář znovu nejmenuje.
/
"""


def write(path, program, codepage, codec, limit, example, colour, tail, own=""):
    text = TEXT.format(program=program, limit=limit, codepage=codepage, example=example, colour=colour,
                       layers=LAYERS, tail=tail, own=own)
    lines = text.splitlines()
    for line in lines:
        if not line.startswith("/") and len(line.encode(codec)) > 255:
            raise SystemExit(f"{line!r}: longer than a line is read")
    if len(example.encode(codec)) > limit:
        raise SystemExit(f"{example!r}: more than {limit} bytes")
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode(codec))


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "data" / "samples"
    out.mkdir(exist_ok=True)
    write(out / "liturden.sva", "LITURDEN", "1250 (Windows)", "cp1250", 35, "Štědrý den",
          "\n/ LITURDEN označí každý řádek barvou dne.", LITURDEN_TAIL)
    write(out / "svatky.dat", "LITURDOS", "852 (DOS Latin 2)", "cp852", 10, "Štědrý den",
          "", LITURDOS_TAIL, " a ty, které zná sám")


if __name__ == "__main__":
    main()
