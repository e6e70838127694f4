#!/usr/bin/env python3
"""Writes the sample feast files data/samples/liturden.sva (code page 1250,
texts up to 35 bytes) and data/samples/svatky.dat (code page 852, texts up
to 10 bytes): the fixed-date celebrations of the general Roman calendar as
kept in the Czech dioceses, with the Czech proper saints."""
import pathlib

# day, month, LITURDEN text, LITURDOS text (None: LITURDOS shows the day by
# itself). Solemnities, feasts and obligatory memorials, and the Czech saints.
FEASTS = [
    (1, 1, "Matky Boží, Panny Marie", None),
    (2, 1, "sv. Basila Velikého a Řehoře Naz.", "Basil,Řeh."),
    (6, 1, "Zjevení Páně", None),
    (17, 1, "sv. Antonína, opata", "Antonín"),
    (21, 1, "sv. Anežky Římské", "Anežka Ř."),
    (24, 1, "sv. Františka Saleského", "Fr.Saleský"),
    (25, 1, "Obrácení sv. Pavla, svátek", "Obr.Pavla"),
    (26, 1, "sv. Timoteje a Tita", "Timot.,Tit"),
    (28, 1, "sv. Tomáše Akvinského", "Tomáš Akv."),
    (31, 1, "sv. Jana Boska", "Jan Bosco"),
    (2, 2, "Uvedení Páně do chrámu, svátek", None),
    (5, 2, "sv. Agáty", "Agáta"),
    (6, 2, "sv. Pavla Mikiho a druhů", "Pavel Miki"),
    (10, 2, "sv. Scholastiky", "Scholast."),
    (22, 2, "Stolce sv. Petra, svátek", "Stolec P."),
    (23, 2, "sv. Polykarpa", "Polykarp"),
    (7, 3, "sv. Perpetuy a Felicity", "Perpetua"),
    (7, 4, "sv. Jana Křtitele de la Salle", "J.de Salle"),
    (11, 4, "sv. Stanislava", "Stanislav"),
    (23, 4, "sv. Vojtěcha, svátek", "Vojtěch"),
    (24, 4, "sv. Jiří", "Jiří"),
    (25, 4, "sv. Marka, evangelisty, svátek", "Marek ev."),
    (29, 4, "sv. Kateřiny Sienské, svátek", "Kateřina"),
    (2, 5, "sv. Atanáše", "Atanáš"),
    (3, 5, "sv. Filipa a Jakuba, svátek", "Filip,Jak."),
    (14, 5, "sv. Matěje, apoštola, svátek", "Matěj ap."),
    (16, 5, "sv. Jana Nepomuckého, svátek", "Jan Nepom."),
    (26, 5, "sv. Filipa Neriho", "Filip Neri"),
    (30, 5, "sv. Zdislavy", "Zdislava"),
    (31, 5, "Navštívení Panny Marie, svátek", "Navštív.PM"),
    (1, 6, "sv. Justina", "Justin"),
    (3, 6, "sv. Karla Lwangy a druhů", "K. Lwanga"),
    (5, 6, "sv. Bonifáce", "Bonifác"),
    (11, 6, "sv. Barnabáše", "Barnabáš"),
    (13, 6, "sv. Antonína z Padovy", "Ant.Padov."),
    (15, 6, "sv. Víta", "Vít"),
    (24, 6, "Narození sv. Jana Křtitele", None),
    (28, 6, "sv. Ireneje", "Irenej"),
    (29, 6, "sv. Petra a Pavla, slavnost", None),
    (3, 7, "sv. Tomáše, apoštola, svátek", "Tomáš ap."),
    (4, 7, "sv. Prokopa, opata", "Prokop"),
    (5, 7, "sv. Cyrila a Metoděje, slavnost", "Cyril,Met."),
    (11, 7, "sv. Benedikta, opata, svátek", "Benedikt"),
    (15, 7, "sv. Bonaventury", "Bonavent."),
    (22, 7, "sv. Marie Magdalény, svátek", "M.Magdal."),
    (23, 7, "sv. Brigity Švédské, svátek", "Brigita"),
    (25, 7, "sv. Jakuba, apoštola, svátek", "Jakub ap."),
    (26, 7, "sv. Jáchyma a Anny", "Jáchym,Ana"),
    (29, 7, "sv. Marty, Marie a Lazara", "Marta"),
    (31, 7, "sv. Ignáce z Loyoly", "Ignác L."),
    (1, 8, "sv. Alfonsa Marie z Liguori", "Alfons"),
    (4, 8, "sv. Jana Marie Vianneye", "J.Vianney"),
    (6, 8, "Proměnění Páně, svátek", None),
    (8, 8, "sv. Dominika", "Dominik"),
    (9, 8, "sv. Terezie Benedikty, svátek", "Edith St."),
    (10, 8, "sv. Vavřince, svátek", "Vavřinec"),
    (11, 8, "sv. Kláry", "Klára"),
    (14, 8, "sv. Maxmiliána Kolbeho", "M. Kolbe"),
    (15, 8, "Nanebevzetí Panny Marie", None),
    (20, 8, "sv. Bernarda", "Bernard"),
    (21, 8, "sv. Pia X.", "Pius X."),
    (22, 8, "Panny Marie Královny", "PM Králov."),
    (24, 8, "sv. Bartoloměje, svátek", "Bartoloměj"),
    (27, 8, "sv. Moniky", "Monika"),
    (28, 8, "sv. Augustina", "Augustin"),
    (29, 8, "Umučení sv. Jana Křtitele", "Umuč.Jana"),
    (3, 9, "sv. Řehoře Velikého", "Řehoř V."),
    (8, 9, "Narození Panny Marie, svátek", "Naroz.PM"),
    (13, 9, "sv. Jana Zlatoústého", "J.Zlatoús."),
    (14, 9, "Povýšení sv. Kříže, svátek", "Sv. Kříž"),
    (15, 9, "Panny Marie Bolestné", "PM Bolest."),
    (16, 9, "sv. Ludmily, mučednice", "Ludmila"),
    (20, 9, "sv. Ondřeje Kim Tae-gona a druhů", "Ondř. Kim"),
    (21, 9, "sv. Matouše, evangelisty, svátek", "Matouš ev."),
    (23, 9, "sv. Pia z Pietrelciny", "Pio"),
    (27, 9, "sv. Vincence z Paula", "Vinc.Paul."),
    (28, 9, "sv. Václava, slavnost", None),
    (29, 9, "sv. Michaela, Gabriela a Rafaela", "Archandělé"),
    (30, 9, "sv. Jeronýma", "Jeroným"),
    (1, 10, "sv. Terezie od Dítěte Ježíše", "Terezie"),
    (2, 10, "sv. andělů strážných", "Andělé str"),
    (4, 10, "sv. Františka z Assisi", "František"),
    (7, 10, "Panny Marie Růžencové", "PM Růženc."),
    (15, 10, "sv. Terezie od Ježíše", "Terez.Avil"),
    (17, 10, "sv. Ignáce Antiochijského", "Ignác A."),
    (18, 10, "sv. Lukáše, evangelisty, svátek", "Lukáš ev."),
    (28, 10, "sv. Šimona a Judy, svátek", "Šimon,Juda"),
    (1, 11, "Všech svatých, slavnost", None),
    (2, 11, "Vzpomínka na všechny zemřelé", "Dušičky"),
    (4, 11, "sv. Karla Boromejského", "Karel Bor."),
    (9, 11, "Posvěcení lateránské baziliky", "Lateránská"),
    (10, 11, "sv. Lva Velikého", "Lev Veliký"),
    (11, 11, "sv. Martina", "Martin"),
    (12, 11, "sv. Josafata", "Josafat"),
    (13, 11, "sv. Anežky České", "Anežka Č."),
    (17, 11, "sv. Alžběty Uherské", "Alžběta"),
    (21, 11, "Zasvěcení Panny Marie v chrámu", "Zasvěc.PM"),
    (22, 11, "sv. Cecílie", "Cecílie"),
    (24, 11, "sv. Ondřeje Dung-Laca a druhů", "Dung-Lac"),
    (30, 11, "sv. Ondřeje, apoštola, svátek", "Ondřej ap."),
    (3, 12, "sv. Františka Xaverského", "Fr.Xaver."),
    (7, 12, "sv. Ambrože", "Ambrož"),
    (13, 12, "sv. Lucie", "Lucie"),
    (14, 12, "sv. Jana od Kříže", "Jan od K."),
    (25, 12, "Narození Páně, slavnost", None),
    (26, 12, "sv. Štěpána, svátek", "Štěpán"),
    (27, 12, "sv. Jana, apoštola, svátek", "Jan ap."),
    (28, 12, "sv. Betlémských dětí, svátek", "Mláďátka"),
]

HEADER = """\
/ Svátky a výročí pro {program}: jeden svátek na řádek.
/ Sloupce 1-3 den, sloupce 4-6 měsíc (čísla zarovnaná doprava), od sloupce 7 text
/ (nejvýš {limit} znaků; delší se zkrátí). Příklad: " 24 12Štědrý den".
/ Řádky začínající lomítkem jsou poznámky. Soubor je v kódové stránce {codepage};
/ smí být i v UTF-8 (soubor z linuxového editoru).
/ Sem patří svátky s pevným datem: obecný římský kalendář, jak se slaví
/ v českých diecézích, s českými světci. Doplňte si vlastní výročí a narozeniny.
/ Slavnosti sv. Josefa (19.3.), Zvěstování Páně (25.3.) a Neposkvrněného početí
/ Panny Marie (8.12.) se v některých letech překládají na jiný den; soubor je
/ neposouvá, a proto je neuvádí.{moved}
/ Svátky a památky, které připadnou na neděli, do Svatého týdne nebo na pohyblivou
/ slavnost, ustupují; tento soubor je ukazuje vždy.
"""


def write(path, rows, program, codepage, codec, limit, extra_header=""):
    moved = " LITURDOS je ukazuje sám." if program == "LITURDOS" else ""
    text = HEADER.format(program=program, limit=limit, codepage=codepage, moved=moved) + extra_header
    lines = text.splitlines()
    for day, month, name in rows:
        encoded = name.encode(codec)
        if len(encoded) > limit:
            raise SystemExit(f"{day}.{month}. {name!r}: {len(encoded)} bytes, more than {limit}")
        lines.append(f"{day:3d}{month:3d}{name}")
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode(codec))


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "data" / "samples"
    out.mkdir(exist_ok=True)
    write(out / "liturden.sva", [(d, m, w) for d, m, w, _ in FEASTS], "LITURDEN", "1250 (Windows)",
          "cp1250", 35,
          "/ Řádek KATOL=0 (velkými písmeny, od sloupce 1) vypne svátky, týden žaltáře\n"
          "/ a cyklus čtení, které patří jen katolickému kalendáři; KATOL=1 nic nemění.\n"
          "KATOL=1\n")
    write(out / "svatky.dat", [(d, m, s) for d, m, _, s in FEASTS if s is not None], "LITURDOS",
          "852 (DOS Latin 2)", "cp852", 10,
          "/ Slavnosti a svátky, které LITURDOS zná sám (Vánoce, Velikonoce, sv. Václav ...),\n"
          "/ tu nejsou; řádek se stejným dnem by je nahradil.\n")


if __name__ == "__main__":
    main()
