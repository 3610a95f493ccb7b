#!/usr/bin/env python3
"""Kill the headless game at random moments and check its player file.

Runs `frogpet --headless --autoplay --print-saves` (the program's own player
adopts, feeds, calls insects, catches them, eats and cages them in turn, so
the pet levels up and the cage fills; every 25 rounds a new user serial
begins, beside the earlier users' rows) on one storage folder, kills it with
SIGKILL at a random moment after its start, restarts it, and so on. After
every kill it checks a copy of the player file as the next start finds it:

  * `PRAGMA integrity_check` is "ok" and the three player tables are there;
  * every save the game had reported ("saved <table> <row>" on standard
    output, written once the save is on disk) is in the file: each row holds
    what its last report said, or a newer state written by the one save (or
    feeding transaction of coins and pet) that was on disk but not yet
    reported when the kill came. Newer means: a pet's level, total
    experience and feeding time did not go back, a cage row did not shrink.

The reports are kept in a file outside the database (saves.log in the work
folder). Exit code 0 when every check held, 1 otherwise.

  crashtest.py --frogpet build/release/app/frogpet --kills 200 --work /tmp/crash
"""

import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import threading
import time

TABLES = ("OwnedGoldModel", "OwnedItemModel", "OwnedPetModel")


def read_rows(path):
    """All player rows of the file at path: {(table, id): row}."""
    db = sqlite3.connect(path)
    try:
        check = db.execute("pragma integrity_check").fetchall()
        if check != [("ok",)]:
            raise AssertionError("integrity_check: %r" % (check,))
        names = {r[0] for r in db.execute("select name from sqlite_master where type = 'table'")}
        missing = [t for t in TABLES if t not in names]
        if missing:
            raise AssertionError("tables missing: %s" % ", ".join(missing))
        rows = {}
        for table in TABLES:
            cursor = db.execute('select * from "%s"' % table)
            columns = [d[0] for d in cursor.description]
            for values in cursor.fetchall():
                row = dict(zip(columns, values))
                rows[(table, row["id"])] = row
        return rows
    finally:
        db.close()


def newer(table, row, reported):
    """Whether row may follow the reported state of the same row."""
    if table == "OwnedPetModel":
        return (row["level"] >= reported["level"] and row["totalExp"] >= reported["totalExp"]
                and row["feedDatetime"] >= reported["feedDatetime"])
    if table == "OwnedItemModel":
        return row["num"] >= reported["num"] and row["itemId"] == reported["itemId"]
    return True  # coins go up and down


class Round:
    """One run of the game: started, killed (or ended), its reports read."""

    def __init__(self, args, store, seed, serial, log):
        self.saves = []
        self.started = threading.Event()
        emulator = [w for w in args.emulator.split(";") if w]
        command = emulator + [args.frogpet, "--headless", "--autoplay", "--print-saves", "--frames", "1000000000",
                              "--storage", store, "--serial", serial, "--seed", str(seed)]
        env = dict(os.environ, FROGPET_LOG="off")
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        self.reader = threading.Thread(target=self.read, args=(log,))
        self.reader.start()

    def read(self, log):
        for raw in self.process.stdout:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            if line.startswith("frogpet: player file"):
                self.started.set()
            elif line.startswith("saved "):
                _, table, text = line.split(" ", 2)
                self.saves.append((table, json.loads(text)))
                log.write(line + "\n")
        log.flush()
        self.started.set()

    def kill(self):
        """SIGKILL; True when the game was still running then."""
        running = self.process.poll() is None
        if running:
            self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        self.reader.join()  # lines already in the pipe were written before the kill
        return running and self.process.returncode == -signal.SIGKILL


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--frogpet", required=True, help="the frogpet executable")
    parser.add_argument("--emulator", default="",
                        help="the program that runs the executable of a cross build and its options, "
                        "separated by ';' (a CMake list)")
    parser.add_argument("--kills", type=int, default=200, help="kills (and restarts) to make")
    parser.add_argument("--work", required=True, help="work folder (emptied first)")
    parser.add_argument("--max-delay", type=float, default=0.4,
                        help="longest time in seconds from the game's start to its kill")
    parser.add_argument("--seed", type=int, default=20, help="seed of the kill moments")
    parser.add_argument("--rounds-per-user", type=int, default=25,
                        help="rounds played by one user serial before the next begins")
    parser.add_argument("--summary", help="also write the counts as JSON to this file")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    shutil.rmtree(args.work, ignore_errors=True)
    store = os.path.join(args.work, "store")
    check = os.path.join(args.work, "check")
    os.makedirs(store)
    expected = {}  # (table, id) -> the row's last reported (or found) state
    counts = {"kills": 0, "restarts": 0, "endedByThemselves": 0, "integrityChecks": 0, "reportedSaves": 0,
              "rowsChecked": 0, "aheadOfReports": 0, "failures": 0}
    failures = []
    began = time.monotonic()
    with open(os.path.join(args.work, "saves.log"), "w", encoding="utf-8") as log:
        for i in range(args.kills):
            # A new user every few rounds: a new pet levels up from the start
            # and a new cage fills, beside the earlier users' rows.
            game = Round(args, store, i + 1, "crash-test-%d" % (i // args.rounds_per_user), log)
            counts["restarts"] += 1 if i else 0
            game.started.wait(timeout=30)
            time.sleep(rng.uniform(0, args.max_delay))
            if game.kill():
                counts["kills"] += 1
            else:
                counts["endedByThemselves"] += 1
                # Only a clean end is acceptable: a crash is a failure too.
                if game.process.returncode != 0:
                    failures.append("round %d: the game ended by itself with code %d"
                                    % (i + 1, game.process.returncode))
            counts["reportedSaves"] += len(game.saves)
            for table, row in game.saves:
                expected[(table, row["id"])] = row

            # The file as the next start finds it, checked on a copy.
            shutil.rmtree(check, ignore_errors=True)
            os.makedirs(check)
            data = os.path.join(store, "data.sqlite")
            if not os.path.exists(data):
                if expected:
                    failures.append("round %d: the player file is gone" % (i + 1))
                continue
            for suffix in ("", "-wal", "-shm"):
                if os.path.exists(data + suffix):
                    shutil.copy(data + suffix, os.path.join(check, "data.sqlite" + suffix))
            try:
                rows = read_rows(os.path.join(check, "data.sqlite"))
            except (AssertionError, sqlite3.DatabaseError) as e:
                failures.append("round %d: %s" % (i + 1, e))
                continue
            counts["integrityChecks"] += 1
            ahead = []
            for key, row in expected.items():
                counts["rowsChecked"] += 1
                if key not in rows:
                    failures.append("round %d: %s %d was reported saved and is missing" % (i + 1, key[0], key[1]))
                elif rows[key] != row:
                    if newer(key[0], rows[key], row):
                        ahead.append(key)
                    else:
                        failures.append("round %d: %s %d went back: reported %r, found %r"
                                        % (i + 1, key[0], key[1], row, rows[key]))
            ahead += [key for key in rows if key not in expected]
            tables = sorted(key[0] for key in ahead)
            if len(ahead) > 2 or (len(ahead) == 2 and tables != ["OwnedGoldModel", "OwnedPetModel"]):
                failures.append("round %d: more changed than one save could have: %r" % (i + 1, ahead))
            if ahead:
                counts["aheadOfReports"] += 1
                if os.environ.get("CRASHTEST_VERBOSE"):
                    for key in ahead:
                        print("round %d ahead: %r -> %r" % (i + 1, expected.get(key), rows[key]))
            expected = dict(rows)  # what is on disk now is what later rounds build on
    counts["failures"] = len(failures)
    counts["seconds"] = round(time.monotonic() - began, 1)
    pets = [row for (table, _), row in expected.items() if table == "OwnedPetModel"]
    counts["users"] = len(pets)
    counts["petLevels"] = sorted(row["level"] for row in pets)
    counts["cageRows"] = sum(1 for (table, _) in expected if table == "OwnedItemModel")
    for failure in failures[:20]:
        print("crashtest: FAIL " + failure)
    print("crashtest: %d kills, %d restarts, %d ended by themselves, %d integrity checks ok, %d saves reported, "
          "%d row checks, %d rounds found a save on disk not yet reported, %d failures, %.1f s; %d users, "
          "pet levels %s, %d cage rows" % (counts["kills"], counts["restarts"], counts["endedByThemselves"],
                                           counts["integrityChecks"], counts["reportedSaves"],
                                           counts["rowsChecked"], counts["aheadOfReports"], counts["failures"],
                                           counts["seconds"], counts["users"], counts["petLevels"],
                                           counts["cageRows"]))
    if args.summary:
        with open(args.summary, "w", encoding="utf-8") as out:
            json.dump(counts, out, indent=2)
            out.write("\n")
    return 0 if not failures and counts["kills"] > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
