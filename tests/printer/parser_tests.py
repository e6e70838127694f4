#!/usr/bin/env python3
"""The liturgy printer's machine-readable outputs read back by real parsers.

    parser_tests.py ics LITURGY   iCalendar through python3-icalendar
    parser_tests.py json LITURGY  JSON Lines through the json module

The ics mode exits with 77 (skipped) when the icalendar module is missing;
Debian's package is python3-icalendar.
"""
import datetime
import json
import os
import subprocess
import sys
import tempfile
import unittest

LITURGY = None

# The DayNumber of a date: its Julian Day Number minus 2400001.
def day_number(d):
    return d.toordinal() - 678576


def zapisy(entries):
    """A comments file as the programs write it: code page 852, CR LF."""
    out = b"%3d\r\n" % len(entries)
    for d, text in entries:
        out += b"%9d\r\n" % day_number(d) + (text if isinstance(text, bytes) else text.encode("cp852")) + b"\r\n"
    return out


def liturden_sva(lines, katol="1"):
    out = "/ svátky\r\n" + "".join("%3d%3d%s\r\n" % (d, m, t) for d, m, t in lines) + "KATOL=" + katol + "\r\n"
    return out.encode("cp1250")


# 42 bytes in code page 852, with the three characters TEXT must escape.
COMMENT_42 = "Kůň úpěl, ďábel; ódy \\ Příliš žluťoučký!!!"
assert len(COMMENT_42.encode("cp852")) == 42


class DataDir:
    def __init__(self, files):
        self.tmp = tempfile.TemporaryDirectory(prefix="liturgy-parser-")
        for name, data in files.items():
            with open(os.path.join(self.tmp.name, name), "wb") as f:
                f.write(data)

    def run(self, *args):
        r = subprocess.run([LITURGY, *args, "--dir", self.tmp.name], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, check=False)
        if r.returncode != 0:
            raise AssertionError("liturgy %s failed (%d): %s" % (" ".join(args), r.returncode, r.stderr.decode()))
        return r.stdout

    def close(self):
        self.tmp.cleanup()


def standard_files(katol="1"):
    return {
        "zapisy.dat": zapisy([
            (datetime.date(2024, 2, 29), COMMENT_42),
            (datetime.date(2024, 1, 8), "Křest, \"kmotr\"; Petr\\Pavel"),
        ]),
        "liturden.sva": liturden_sva([(8, 1, "Jan"), (19, 3, "Josef, pěstoun")], katol),
    }


# ---------------------------------------------------------------- iCalendar

class Ics(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        import icalendar  # noqa: F401  (checked by main)
        cls.dir = DataDir(standard_files())
        cls.leap = cls.dir.run("ics", "--from", "2024-01-01", "--days", "366")

    @classmethod
    def tearDownClass(cls):
        cls.dir.close()

    @staticmethod
    def events(raw):
        import icalendar
        cal = icalendar.Calendar.from_ical(raw)
        return cal, [c for c in cal.walk() if c.name == "VEVENT"]

    def check_content_lines(self, raw):
        """What the parser forgives: CR LF only, 75 octets, no split character."""
        self.assertTrue(raw.endswith(b"\r\n"))
        lines = raw[:-2].split(b"\r\n")
        for line in lines:
            self.assertNotIn(b"\n", line)
            self.assertNotIn(b"\r", line)
            self.assertLessEqual(len(line), 75, line)
            line.decode("utf-8")  # a character split by a fold would not decode
            for b in line:
                self.assertFalse(b < 0x20 and b != 0x09 or b == 0x7F, line)
        self.assertEqual(lines[0], b"BEGIN:VCALENDAR")
        self.assertEqual(lines[-1], b"END:VCALENDAR")
        return lines

    def test_a_leap_year_is_one_all_day_event_a_day(self):
        lines = self.check_content_lines(self.leap)
        cal, events = self.events(self.leap)
        self.assertEqual(str(cal["VERSION"]), "2.0")
        self.assertEqual(str(cal["CALSCALE"]), "GREGORIAN")
        self.assertTrue(str(cal["PRODID"]))
        self.assertEqual(str(cal["X-WR-CALNAME"]), "Liturgický kalendář – Česko")
        self.assertEqual(str(cal["NAME"]), "Liturgický kalendář – Česko")
        # A subscription is fetched again daily.
        import icalendar
        refresh = cal["REFRESH-INTERVAL"]
        self.assertEqual(refresh.params["VALUE"], "DURATION")
        self.assertEqual(icalendar.vDuration.from_ical(str(refresh)), datetime.timedelta(days=1))
        self.assertEqual(str(cal["X-PUBLISHED-TTL"]), "P1D")
        self.assertEqual(len(events), 366)
        day = datetime.date(2024, 1, 1)
        uids = set()
        for e in events:
            start, end = e.decoded("DTSTART"), e.decoded("DTEND")
            self.assertIs(type(start), datetime.date)
            self.assertEqual(start, day)
            self.assertEqual(end, day + datetime.timedelta(days=1))
            self.assertEqual(str(e["TRANSP"]), "TRANSPARENT")
            self.assertEqual(e.decoded("DTSTAMP").tzinfo.utcoffset(None), datetime.timedelta(0))
            uids.add(str(e["UID"]))
            # CSS colour names; the rank word, then the season.
            self.assertIn(str(e["COLOR"]), ("white", "red", "green", "purple", "hotpink", "black"))
            categories = [str(c) for c in e["CATEGORIES"].cats]
            self.assertEqual(len(categories), 2, categories)
            self.assertIn(categories[0], ("slavnost", "svátek", "památka", "vzpomínka", "neděle",
                                          "velikonoční triduum", "všední den"))
            self.assertIn(categories[1], ("mezidobí", "doba adventní", "doba vánoční", "doba postní",
                                          "doba velikonoční"))
            day += datetime.timedelta(days=1)
        self.assertEqual(len(uids), 366)
        self.assertEqual(sum(1 for l in lines if l.startswith(b"DTSTART;VALUE=DATE:")), 366)
        by_day = {e.decoded("DTSTART"): e for e in events}
        self.assertEqual(str(by_day[datetime.date(2024, 2, 14)]["SUMMARY"]), "Popeleční středa")
        self.assertTrue(str(by_day[datetime.date(2024, 2, 29)]["SUMMARY"]).startswith("čtvrtek 2. postního týdne"))
        self.assertEqual(str(by_day[datetime.date(2024, 12, 31)]["SUMMARY"]), "7. den v oktávu Narození Páně")
        # Rose on the Third Sunday of Advent, white and a solemnity's category on Christmas Day.
        self.assertEqual(str(by_day[datetime.date(2024, 12, 15)]["COLOR"]), "hotpink")
        christmas = by_day[datetime.date(2024, 12, 25)]
        self.assertEqual(str(christmas["SUMMARY"]), "Slavnost Narození Páně")
        self.assertEqual([str(c) for c in christmas["CATEGORIES"].cats], ["slavnost", "doba vánoční"])
        self.assertIn("Stupeň: slavnost\nLiturgická barva: bílá", str(christmas["DESCRIPTION"]))
        # An optional memorial the day allows, named in the description.
        self.assertIn("Nezávazné památky: Sv. Hilaria, biskupa a učitele církve",
                      str(by_day[datetime.date(2024, 1, 13)]["DESCRIPTION"]))

    def test_the_uid_follows_the_date_not_the_export(self):
        _, later = self.events(self.dir.run("ics", "--from", "2024-02-20", "--days", "20"))
        _, whole = self.events(self.leap)
        uid = {e.decoded("DTSTART"): str(e["UID"]) for e in whole}
        for e in later:
            self.assertEqual(str(e["UID"]), uid[e.decoded("DTSTART")])

    def test_comment_and_feast_follow_in_the_summary_escaped_and_folded(self):
        _, events = self.events(self.leap)
        by_day = {e.decoded("DTSTART"): e for e in events}
        leap_day = by_day[datetime.date(2024, 2, 29)]
        self.assertEqual(str(leap_day["SUMMARY"]), "čtvrtek 2. postního týdne | " + COMMENT_42)
        self.assertIn("Poznámka: " + COMMENT_42, str(leap_day["DESCRIPTION"]))
        monday = by_day[datetime.date(2024, 1, 8)]
        self.assertEqual(str(monday["SUMMARY"]),
                         "pondělí 1. týdne v mezidobí | Jan | Křest, \"kmotr\"; Petr\\Pavel")
        joseph = by_day[datetime.date(2024, 3, 19)]
        self.assertEqual(str(joseph["SUMMARY"]), "Slavnost sv. Josefa, snoubence Panny Marie | Josef, pěstoun")
        # The raw lines: the three characters escaped, the long SUMMARY folded.
        raw = self.leap.decode("utf-8")
        self.assertIn("Jan | Křest\\, \"kmotr\"\\; Petr\\\\Pavel", raw.replace("\r\n ", ""))
        self.assertIn("\r\n ", raw[raw.index("SUMMARY:čtvrtek 2. postního"):][:200])

    def test_description_spells_out_season_psalter_week_cycles_rank_and_colour(self):
        _, events = self.events(self.dir.run("ics", "--from", "2024-11-30", "--days", "2"))
        self.assertEqual([str(e["DESCRIPTION"]) for e in events], [
            "Liturgické období: mezidobí\nTýden žaltáře: 2\nCyklus nedělních čtení: B\n"
            "Cyklus čtení ve všední dny: II\nStupeň: svátek\nLiturgická barva: červená",
            "Liturgické období: doba adventní\nTýden žaltáře: 1\nCyklus nedělních čtení: C\n"
            "Cyklus čtení ve všední dny: I\nStupeň: neděle\nLiturgická barva: fialová",
        ])

    def test_non_catholic_shows_only_what_the_rows_show(self):
        catholic = {e.decoded("DTSTART"): e for e in self.events(self.leap)[1]}
        for source in ("--non-catholic", "KATOL=0"):
            with self.subTest(source=source):
                if source == "KATOL=0":
                    d = DataDir(standard_files(katol="0"))
                    raw = d.run("ics", "--from", "2024-01-01", "--days", "366")
                    d.close()
                else:
                    raw = self.dir.run("ics", "--from", "2024-01-01", "--days", "366", "--non-catholic")
                self.check_content_lines(raw)
                _, events = self.events(raw)
                self.assertEqual(len(events), 366)
                by_day = {e.decoded("DTSTART"): e for e in events}
                for e in events:
                    text = str(e["SUMMARY"]) + str(e["DESCRIPTION"])
                    for hidden in ("Křtu", "Svaté rodiny", "Trojice", "Těla a Krve", "Srdce", "Krista Krále",
                                   "Matky Boží", "žaltáře", "Cyklus", "oktávu Narození"):
                        self.assertNotIn(hidden, text)
                self.assertEqual(str(by_day[datetime.date(2024, 11, 24)]["SUMMARY"]), "34. neděle v mezidobí")
                self.assertEqual(str(by_day[datetime.date(2024, 3, 31)]["SUMMARY"]),
                                 "Velikonoční neděle Zmrtvýchvstání Páně")
                self.assertEqual(str(by_day[datetime.date(2024, 1, 7)]["SUMMARY"]), "1. neděle po Zjevení Páně")
                self.assertEqual(str(by_day[datetime.date(2024, 3, 19)]["SUMMARY"]),
                                 "úterý 5. postního týdne | Josef, pěstoun")
                # No celebration: the season's colour, and the season alone as category.
                for e in events:
                    self.assertIn(str(e["COLOR"]), ("white", "green", "purple"))
                    self.assertEqual(len(e["CATEGORIES"].cats), 1)
                    self.assertNotIn("Stupeň", str(e["DESCRIPTION"]))
                self.assertTrue(all(str(e["UID"]).endswith("-cz-nekatolicky@liturgicky-kalendar") for e in events))
                self.assertFalse({str(e["UID"]) for e in events} & {str(e["UID"]) for e in catholic.values()})

    def test_marked_only_keeps_sundays_feasts_and_comments(self):
        _, events = self.events(self.dir.run("ics", "--from", "2024-01-01", "--days", "366", "--marked-only"))
        kept = [e.decoded("DTSTART") for e in events]
        sundays = [datetime.date(2024, 1, 7) + datetime.timedelta(weeks=w) for w in range(52)]
        movable_weekdays = [datetime.date(2024, 2, 14), datetime.date(2024, 3, 28), datetime.date(2024, 3, 29),
                            datetime.date(2024, 3, 30), datetime.date(2024, 5, 9), datetime.date(2024, 5, 30),
                            datetime.date(2024, 6, 7)]
        user_days = [datetime.date(2024, 1, 8), datetime.date(2024, 2, 29), datetime.date(2024, 3, 19)]
        self.assertEqual(kept, sorted(set(sundays + movable_weekdays + user_days)))

    def test_years_a_date_cannot_hold_are_refused(self):
        for args in (["--from", "0000-12-31", "--days", "1"], ["--from", "9999-12-31", "--days", "1"],
                     ["--from", "9999-12-01", "--days", "31"]):
            with self.subTest(args=args):
                r = subprocess.run([LITURGY, "ics", *args, "--dir", self.dir.tmp.name], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, check=False)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stdout, b"")
                self.assertIn("0001-01-01", r.stderr.decode())
        _, events = self.events(self.dir.run("ics", "--from", "0001-01-01", "--days", "2"))
        self.assertEqual(events[0].decoded("DTSTART"), datetime.date(1, 1, 1))
        _, events = self.events(self.dir.run("ics", "--from", "9999-12-30", "--days", "1"))
        self.assertEqual(events[0].decoded("DTEND"), datetime.date(9999, 12, 31))


# ---------------------------------------------------------------- JSON Lines

class Json(unittest.TestCase):
    FIELDS = ["date", "dayNumber", "weekday", "psalterWeek", "season", "sundayNumber", "sundayLabel",
              "sundayCycle", "weekdayCycle", "movableFeast", "fixedFeast", "comment", "celebrations"]
    CELEBRATION_FIELDS = ["name", "rank", "rankName", "colour", "kind"]
    # The control bytes a comments file can hold (CR ends its line, 1A the
    # file), DEL, a quote and a backslash.
    CONTROLS = bytes(b for b in range(1, 0x20) if b not in (0x0D, 0x1A)) + b"\x7f\"\\x"

    @classmethod
    def setUpClass(cls):
        files = standard_files()
        files["zapisy.dat"] = zapisy([
            (datetime.date(2024, 1, 8), "Křest, \"kmotr\"; Petr\\Pavel"),
            (datetime.date(2024, 1, 9), cls.CONTROLS),
        ])
        files["svatky.dat"] = "  8  1Jan\r\n".encode("cp852")
        cls.dir = DataDir(files)

    @classmethod
    def tearDownClass(cls):
        cls.dir.close()

    def lines(self, *args):
        raw = self.dir.run("rows", "--format", "json", *args)
        self.assertTrue(raw.endswith(b"\n"))
        return [json.loads(line) for line in raw.decode("utf-8").split("\n")[:-1]]

    def test_one_object_a_day_with_named_fields(self):
        days = self.lines("--from", "2023-11-25", "--days", "500")
        self.assertEqual(len(days), 500)
        for i, d in enumerate(days):
            self.assertEqual(list(d), self.FIELDS)
            date = datetime.date(2023, 11, 25) + datetime.timedelta(days=i)
            self.assertEqual(d["date"], date.isoformat())
            self.assertEqual(d["dayNumber"], day_number(date))
            self.assertEqual(d["weekday"], date.isoweekday())
            self.assertIn(d["season"], ("ADV", "VAN", "MEZ", "POS", "VEL"))
            self.assertEqual(d["sundayNumber"] is None, date.isoweekday() != 7)
            # The liturgical year 2024 runs from 3 December 2023 to 30 November 2024.
            liturgical_year = 2024 if datetime.date(2023, 12, 3) <= date < datetime.date(2024, 12, 1) else (
                2025 if date >= datetime.date(2024, 12, 1) else 2023)
            self.assertEqual(d["weekdayCycle"], "I" if liturgical_year % 2 else "II", d)
            self.assertEqual(d["sundayCycle"], "CAB"[liturgical_year % 3], d)
            self.check_celebrations(d["celebrations"])
        by_date = {d["date"]: d for d in days}
        self.assertEqual(by_date["2024-01-07"], {
            "date": "2024-01-07", "dayNumber": 60316, "weekday": 7, "psalterWeek": 2, "season": "VAN",
            "sundayNumber": 3, "sundayLabel": "B  3.", "sundayCycle": "B", "weekdayCycle": "II",
            "movableFeast": "Křtu Páně", "fixedFeast": None, "comment": None,
            "celebrations": [{"name": "Křtu Páně", "rank": 5, "rankName": "svátek", "colour": "white",
                              "kind": "principal"}]})
        self.assertEqual(by_date["2024-01-08"]["fixedFeast"], "Jan")
        self.assertEqual(by_date["2024-01-08"]["comment"], "Křest, \"kmotr\"; Petr\\Pavel")
        self.assertIsNone(by_date["2024-03-29"]["psalterWeek"])
        self.assertEqual(by_date["2024-03-29"]["movableFeast"], "Velký pát.")

    def check_celebrations(self, items):
        """The principal first, then optional memorials and commemorations."""
        self.assertGreaterEqual(len(items), 1)
        for i, c in enumerate(items):
            self.assertEqual(list(c), self.CELEBRATION_FIELDS)
            self.assertEqual(c["kind"] == "principal", i == 0, items)
            self.assertIn(c["kind"], ("principal", "optional", "commemoration"))
            self.assertIs(type(c["rank"]), int)
            self.assertTrue(1 <= c["rank"] <= 13, c)
            self.assertIn(c["colour"], ("white", "red", "green", "violet", "rose", "black"))
            self.assertTrue(c["name"] and c["rankName"], c)
            if c["kind"] == "optional":
                self.assertEqual(c["rankName"], "nezávazná památka")

    def test_celebrations_of_known_days(self):
        def of(date, *args):
            (day,) = self.lines("--from", date, "--days", "1", *args)
            return [(c["name"], c["rank"], c["colour"], c["kind"]) for c in day["celebrations"]]
        # The Holy Family on 27 December, a Sunday: St John gives way.
        self.assertEqual(of("2026-12-27"), [("Svaté rodiny Ježíše, Marie a Josefa", 5, "white", "principal")])
        self.assertEqual(of("2026-03-19")[0], ("Sv. Josefa, snoubence Panny Marie", 3, "white", "principal"))
        # The Annunciation fell into Holy Week 2024: kept on the Monday after the octave.
        self.assertEqual(of("2024-03-25")[0][3], "principal")
        self.assertNotEqual(of("2024-03-25")[0][0], "Zvěstování Páně")
        self.assertEqual(of("2024-04-08")[0], ("Zvěstování Páně", 3, "white", "principal"))
        # A weekday of Advent after 16 December reduces a memorial to a commemoration.
        self.assertEqual(of("2026-12-21")[1][3], "commemoration")
        # The dioceses: Brno's cathedral on 21 May, not in the national calendar.
        self.assertEqual(of("2026-05-21", "--calendar", "brno"), [("Výročí posvěcení katedrály", 8, "white", "principal")])
        self.assertEqual(of("2026-05-21")[0][0], "čtvrtek 7. velikonočního týdne")
        self.assertEqual(of("2026-05-21", "--calendar", "general")[0][0], "čtvrtek 7. velikonočního týdne")
        # The style does not change the layer.
        self.assertEqual(of("2026-03-19", "--style", "dos"), of("2026-03-19"))

    def test_no_celebrations_before_1970_nor_without_the_catholic_calendar(self):
        days = self.lines("--from", "1969-12-30", "--days", "4")
        self.assertEqual([len(d["celebrations"]) > 0 for d in days], [False, False, True, True])
        self.assertTrue(all(d["celebrations"] == [] for d in self.lines("--from", "2024-03-17", "--days", "30",
                                                                           "--non-catholic")))
        d = DataDir(standard_files(katol="0"))
        raw = d.run("rows", "--format", "json", "--from", "2024-03-17", "--days", "30")
        d.close()
        self.assertTrue(all(json.loads(l)["celebrations"] == [] for l in raw.decode().splitlines()))

    def test_control_bytes_of_a_comment_survive(self):
        (day,) = self.lines("--from", "2024-01-09", "--days", "1")
        self.assertEqual(day["comment"], self.CONTROLS.decode("cp852"))
        raw = self.dir.run("rows", "--format", "json", "--from", "2024-01-09", "--days", "1")
        self.assertFalse(any(b < 0x20 for b in raw[:-1]))

    def test_non_catholic_hides_the_psalter_week_and_the_cycles(self):
        days = self.lines("--from", "2024-01-07", "--days", "2", "--non-catholic")
        self.assertEqual([(d["psalterWeek"], d["sundayCycle"], d["weekdayCycle"], d["movableFeast"])
                          for d in days], [(None, None, None, None)] * 2)
        self.assertEqual(days[0]["sundayLabel"], "   3.")
        self.assertEqual(days[0]["sundayNumber"], 3)

    def test_dos_style_has_its_own_feasts(self):
        days = self.lines("--style", "dos", "--from", "2024-01-06", "--days", "3")
        self.assertEqual([(d["movableFeast"], d["fixedFeast"]) for d in days],
                         [("Zjeveni P.", None), ("Krtu P.", None), (None, "Jan")])
        self.assertEqual(days[1]["sundayCycle"], "B")
        self.assertEqual(days[1]["weekdayCycle"], "II")


def main():
    global LITURGY
    if len(sys.argv) != 3 or sys.argv[1] not in ("ics", "json"):
        sys.exit(__doc__)
    mode, LITURGY = sys.argv[1], sys.argv[2]
    if mode == "ics":
        try:
            import icalendar  # noqa: F401
        except ImportError:
            print("SKIPPED: the Python module icalendar is missing (Debian: apt-get install python3-icalendar)")
            sys.exit(77)
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(Ics if mode == "ics" else Json)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
