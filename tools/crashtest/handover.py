#!/usr/bin/env python3
"""Kill the game during the upgrade from game-data version 8 and check the hand-over.

Each round builds a storage folder as an older installation left it: the
game data at version 8 and a player file whose pet, coin row and two cage
rows carry no user serial, beside another user's rows. Then, in random
order, it starts `frogpet --headless` with the serial X several times and
kills each start with SIGKILL at a random moment from its start to about
the time a whole run takes (before, during or after the replacement of the
game data and the hand-over), and it runs starts with an empty serial to
their end. After every start it checks the player file as the next start
finds it:

  * the hand-over is whole: the four serial-less rows are all still without
    a serial, or all belong to X; the other user's rows are untouched;
  * it is never lost: while rows are still without a serial and the game
    data has already been replaced, the player file's user_version says a
    hand-over is due (1).

A last start with X runs to its end: X must then own exactly the pet, the
coins (70) and the two cage rows, nothing is left without a serial, and no
hand-over is due. Exit code 0 when every check held, 1 otherwise.

  handover.py --frogpet build/release/app/frogpet \\
      --game-data build/release/package/assets/excel.sqlite --rounds 40 --work /tmp/handover
"""

import argparse
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

SERIAL = "handover-user"
TABLES = ("OwnedGoldModel", "OwnedItemModel", "OwnedPetModel")
CLOCK = "2025-03-01 09:00:00"

PLAYER_TABLES = [
    'create table if not exists "OwnedGoldModel"(\n"id" integer primary key autoincrement not null ,\n'
    '"sn" varchar ,\n"num" integer )',
    'create table if not exists "OwnedItemModel"(\n"id" integer primary key autoincrement not null ,\n'
    '"sn" varchar ,\n"itemId" integer ,\n"num" integer )',
    'create table if not exists "OwnedPetModel"(\n"id" integer primary key autoincrement not null ,\n'
    '"sn" varchar ,\n"level" integer ,\n"exp" integer ,\n"mood" integer ,\n"totalExp" integer ,\n'
    '"status" integer ,\n"feedDatetime" datetime ,\n"moodDatetime" datetime )',
]


def old_installation(store, game_data):
    """The storage folder an installation of game-data version 8 left."""
    shutil.rmtree(store, ignore_errors=True)
    os.makedirs(store)
    excel = os.path.join(store, "excel.sqlite")
    shutil.copy(game_data, excel)
    db = sqlite3.connect(excel)
    db.execute("update VersionModel set num = 8")
    db.commit()
    db.close()
    db = sqlite3.connect(os.path.join(store, "data.sqlite"))
    for statement in PLAYER_TABLES:
        db.execute(statement)
    db.execute("insert into OwnedPetModel(sn, level, exp, mood, totalExp, status, feedDatetime, moodDatetime) "
               "values (null, 6, 2, 3, 40, 1, '2025-03-01 08:00:00', '2025-03-01 08:00:00')")
    db.execute("insert into OwnedGoldModel(sn, num) values ('other', 5), ('', 70)")
    db.execute("insert into OwnedItemModel(sn, itemId, num) values (null, 1, 3), ('', 2, 4), ('other', 1, 9)")
    db.commit()
    db.close()


def state(store, check):
    """What the next start finds, read from a copy of the files."""
    shutil.rmtree(check, ignore_errors=True)
    os.makedirs(check)
    for name in os.listdir(store):
        if name.startswith("data.sqlite") or name == "excel.sqlite":
            shutil.copy(os.path.join(store, name), os.path.join(check, name))
    db = sqlite3.connect(os.path.join(check, "data.sqlite"))
    try:
        result = {"check": db.execute("pragma integrity_check").fetchone()[0],
                  "userVersion": db.execute("pragma user_version").fetchone()[0]}
        # The rows of the older installation only: a start with an empty
        # serial keeps a coin row of its own, which is no part of the hand-over.
        old = {"OwnedGoldModel": "id in (1, 2)", "OwnedItemModel": "id in (1, 2, 3)", "OwnedPetModel": "id = 1"}
        for who, where in (("serialLess", "sn is null or sn = ''"), ("user", "sn = '%s'" % SERIAL),
                           ("other", "sn = 'other'")):
            result[who] = sum(db.execute('select count(*) from "%s" where (%s) and %s' % (t, where, old[t]))
                              .fetchone()[0] for t in TABLES)
        rows = db.execute("select num from OwnedGoldModel where sn = ?", (SERIAL,)).fetchall()
        result["coins"] = [r[0] for r in rows]
        rows = db.execute("select num from OwnedItemModel where sn = ? order by num", (SERIAL,)).fetchall()
        result["cage"] = [r[0] for r in rows]
        result["pets"] = db.execute("select count(*) from OwnedPetModel where sn = ?", (SERIAL,)).fetchone()[0]
    finally:
        db.close()
    excel = sqlite3.connect(os.path.join(check, "excel.sqlite"))
    try:
        result["gameData"] = excel.execute("select num from VersionModel").fetchone()[0]
    except sqlite3.DatabaseError:
        result["gameData"] = None  # cut short while it was written: the next start installs it again
    finally:
        excel.close()
    return result


def start(args, store, serial):
    command = [args.frogpet, "--headless", "--frames", "20", "--storage", store, "--serial", serial,
               "--clock", CLOCK, "--seed", "1"]
    env = dict(os.environ, FROGPET_LOG="off")
    return subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--frogpet", required=True, help="the frogpet executable")
    parser.add_argument("--game-data", required=True, help="the packaged excel.sqlite")
    parser.add_argument("--rounds", type=int, default=40, help="upgrades to play through")
    parser.add_argument("--kills-per-round", type=int, default=3, help="killed starts with the serial per round")
    parser.add_argument("--empty-starts", type=int, default=2, help="starts with an empty serial per round")
    parser.add_argument("--work", required=True, help="work folder (emptied first)")
    parser.add_argument("--seed", type=int, default=24, help="seed of the kill moments")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    shutil.rmtree(args.work, ignore_errors=True)
    store = os.path.join(args.work, "store")
    check = os.path.join(args.work, "check")

    # How long a whole start takes here: the kills are spread over it.
    old_installation(store, args.game_data)
    began = time.monotonic()
    start(args, store, "").wait()
    whole = time.monotonic() - began

    failures = []
    counts = {"kills": 0, "killedBeforeHandOver": 0, "killedAfterHandOver": 0, "emptyStarts": 0, "rounds": 0}
    began = time.monotonic()
    for r in range(args.rounds):
        old_installation(store, args.game_data)
        starts = ["kill"] * args.kills_per_round + ["empty"] * args.empty_starts
        rng.shuffle(starts)
        for kind in starts:
            if kind == "kill":
                game = start(args, store, SERIAL)
                time.sleep(rng.uniform(0, whole))
                if game.poll() is None:
                    game.send_signal(signal.SIGKILL)
                    counts["kills"] += 1
                game.wait()
            else:
                code = start(args, store, "").wait()
                counts["emptyStarts"] += 1
                if code != 0:
                    failures.append("round %d: a start with an empty serial ended with %d" % (r + 1, code))
            s = state(store, check)
            where = "round %d after a %s start" % (r + 1, kind)
            if s["check"] != "ok":
                failures.append("%s: integrity_check %s" % (where, s["check"]))
            if s["other"] != 2:
                failures.append("%s: the other user's rows changed: %r" % (where, s))
            if (s["serialLess"], s["user"]) not in ((4, 0), (0, 4)):
                failures.append("%s: a part of the hand-over: %r" % (where, s))
            if s["serialLess"] and s["gameData"] != 8 and s["userVersion"] != 1:
                failures.append("%s: the game data was replaced and the hand-over is not due: %r" % (where, s))
            if kind == "kill":
                counts["killedAfterHandOver" if s["user"] else "killedBeforeHandOver"] += 1
        code = start(args, store, SERIAL).wait()
        s = state(store, check)
        expected = {"serialLess": 0, "user": 4, "other": 2, "coins": [70], "cage": [3, 4], "pets": 1,
                    "userVersion": 0}
        found = {key: s[key] for key in expected}
        if code != 0 or found != expected:
            failures.append("round %d, the last start (exit %d): expected %r, found %r" % (r + 1, code, expected, found))
        counts["rounds"] += 1

    for failure in failures[:20]:
        print("handover: FAIL " + failure)
    print("handover: %d rounds, %d kills (%d before the hand-over was on disk, %d after), %d starts with an "
          "empty serial, a whole start %.2f s, %d failures, %.1f s"
          % (counts["rounds"], counts["kills"], counts["killedBeforeHandOver"], counts["killedAfterHandOver"],
             counts["emptyStarts"], whole, len(failures), time.monotonic() - began))
    return 0 if not failures and counts["kills"] > 0 else 1


if __name__ == "__main__":
    sys.exit(main())
