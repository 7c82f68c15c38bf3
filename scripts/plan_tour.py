#!/usr/bin/env python3
"""Plans the part of the tour that merges up to Machine_8, so that every feature button shows.

The game is deterministic for a seed and a start time, so the plan is grown one move at a time:
the script so far is played from a fresh data folder, the state it ends in is read from a dump,
and the next move is chosen from it (close a dialog, open a present, merge the lowest pair, buy,
or trash the lowest machine). The moves are written between the markers in scripts/tour.script.

    python3 scripts/plan_tour.py build/rigmerge
"""
import json
import os
import subprocess
import sys
import tempfile

TOUR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tour.script")
BEGIN = "# -- merges up to Machine_8 (made by scripts/plan_tour.py) --"
END = "# -- end of the planned merges --"
CLOSERS = {
    "MachineUpgrade_Gui": "MachineUpgrade_Gui.background_Btn",
    "LevelUp_Gui": "LevelUp_Gui.background_Btn",
}


def play(binary, lines, work):
    data = os.path.join(work, "data")
    subprocess.run(["rm", "-rf", data], check=True)
    dump = os.path.join(work, "state.json")
    script = os.path.join(work, "plan.script")
    with open(script, "w") as f:
        f.write("\n".join(lines + ["dump " + dump, "quit"]) + "\n")
    env = dict(os.environ, TZ="UTC")
    r = subprocess.run([binary, "--headless", "--data-dir", data, "--script", script, "--seed", "7",
                        "--now", "2026-03-01 12:00:00"], env=env, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("the plan stopped: " + r.stdout + r.stderr)
    with open(dump) as f:
        return json.load(f)


def next_moves(state):
    gui = state["whichGuiIsOpen"]
    if gui in CLOSERS:
        shots = []
        if gui == "MachineUpgrade_Gui" and state["highestMachine"] == 4:
            # The first reveal that names a feature button, in the canvas and in the window.
            shots = ["screenshot /tmp/rigmerge-tour/05d_machine4_unlocks.png",
                     "screenshot /tmp/rigmerge-tour/05d_machine4_unlocks_540.png 540x960"]
        return ["wait 3.5"] + shots + ["tap " + CLOSERS[gui], "wait 0.5"]
    if gui != "Main_Gui":
        return ["wait 0.5"]
    if state["widgets"].get("Rate_Gui.thisPanel", {}).get("active"):
        # The invitation to rate, once: its picture, its store link, then closed.
        return ["screenshot /tmp/rigmerge-tour/11d_rate_dialog.png", "tap Rate_Gui.rate_Btn",
                "tap Rate_Gui.close_Btn", "wait 0.3"]
    cells = [c for c in state["cells"] if not c["locked"]]
    for c in cells:
        if c["present"]:
            return ["tap " + c["id"], "wait 0.6"]
    by_level = {}
    for c in cells:
        if c["machine"]:
            by_level.setdefault(c["machine"], []).append(c["id"])
    pairs = sorted(level for level, ids in by_level.items() if len(ids) >= 2)
    if pairs:
        a, b = by_level[pairs[0]][:2]
        return ["drag %s %s" % (a, b), "wait 0.6"]
    if any(not c["machine"] and not c["present"] for c in state["cells"]):
        return ["tap Main_Gui.buyMachine_Btn", "wait 0.1"]
    lowest = min((c for c in cells if c["machine"]), key=lambda c: c["machine"])
    trash = ["drag %s Trash" % lowest["id"]]
    # A machine from the highest minus two up asks first; the answer is trash.
    if lowest["machine"] >= state["highestMachine"] - 2:
        trash.append("tap TrashConfirm_Gui.trash_Btn")
    return trash + ["wait 0.6"]


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else "build/rigmerge"
    with open(TOUR) as f:
        text = f.read()
    head, rest = text.split(BEGIN + "\n", 1)
    _, tail = rest.split(END + "\n", 1)
    prefix = [l for l in head.splitlines() if l.strip() and not l.lstrip().startswith(("#", "screenshot"))]
    planned = ["key up"]  # developer gold, so that buying never stops the plan
    with tempfile.TemporaryDirectory() as work:
        for _ in range(2000):
            state = play(binary, prefix + planned, work)
            if state["highestMachine"] >= 8 and state["whichGuiIsOpen"] == "Main_Gui" and \
                    not state["widgets"].get("Rate_Gui.thisPanel", {}).get("active"):
                break
            planned += next_moves(state)
        else:
            sys.exit("no Machine_8 after 2000 moves")
    with open(TOUR, "w") as f:
        f.write(head + BEGIN + "\n" + "\n".join(planned) + "\n" + END + "\n" + tail)
    print("%d planned lines, highest machine %d" % (len(planned), state["highestMachine"]))


if __name__ == "__main__":
    main()
