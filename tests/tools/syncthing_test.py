#!/usr/bin/python3
"""Two computers' diaries kept alike by two real Syncthing instances on this machine.

  syncthing_test.py DAYVELL-TOOL habit|sync-folder

habit:       today's habit, both program folders (DAYVELL.*) inside the shared
             folder. Both computers write while apart, then meet again: the test
             records that entries go missing and conflict copies of DAYVELL.*
             appear, the reason the diary stays out of a synced folder.
sync-folder: only the sync folder is shared (dayvell-tool sync --join); the same
             writing ends with every entry on both computers.

Each Syncthing home is configured before its first start to talk to the other
one only, on 127.0.0.1: discovery, relays, NAT traversal, usage and crash
reports off, the GUI and its API on 127.0.0.1 under a generated key. The test
waits on Syncthing's REST API (scans, completion, pause and resume), never on
fixed sleeps alone. Exit status 77 (skipped) when syncthing is not installed.
"""

import copy
import ctypes
import json
import os
import re
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request
import xml.etree.ElementTree as ElementTree

FOLDER_ID = "dayvell"
WAIT_SECONDS = 120
DEADLINE = time.monotonic() + 420


class Failure(Exception):
    pass


def die_with_the_test():
    """Run in each Syncthing process before it starts: killed with the test, whatever ends the test."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_until(what, condition, seconds=WAIT_SECONDS, interval=0.25):
    """Polls `condition` until it returns something true; fails naming `what` after `seconds`."""
    until = min(time.monotonic() + seconds, DEADLINE)
    last_error = None
    while time.monotonic() < until:
        try:
            result = condition()
            if result:
                return result
        except (OSError, urllib.error.URLError, ValueError) as error:
            last_error = error
        time.sleep(interval)
    raise Failure(f"timed out waiting for {what}" + (f" (last error: {last_error})" if last_error else ""))


def set_text(parent, tag, text):
    element = parent.find(tag)
    if element is None:
        element = ElementTree.SubElement(parent, tag)
    element.text = text


class Syncthing:
    """One Syncthing instance with a home of its own, reachable on 127.0.0.1 only."""

    def __init__(self, root, name):
        self.name = name
        self.home = os.path.join(root, name + "-syncthing")
        self.env = {
            "PATH": "/usr/bin:/bin",
            "HOME": os.path.join(root, name + "-home"),
            "STNODEFAULTFOLDER": "1",
            "STNOUPGRADE": "1",
            "STNORESTART": "1",
        }
        os.makedirs(self.env["HOME"], exist_ok=True)
        self.listen_port = free_port()
        self.gui_port = free_port()
        self.api_key = secrets.token_urlsafe(24)
        self.process = None
        self.log = None
        generated = subprocess.run(
            ["syncthing", "generate", "--home=" + self.home, "--no-default-folder", "--skip-port-probing"],
            env=self.env, capture_output=True, text=True, check=True, timeout=60)
        found = re.search(r"Device ID: ([A-Z0-9-]+)", generated.stdout + generated.stderr)
        if not found:
            raise Failure(f"syncthing generate named no device id: {generated.stdout}{generated.stderr}")
        self.device_id = found.group(1)

    def configure(self, peer, folder_path):
        """Writes the configuration before the first start: loopback only, the peer and the one shared folder."""
        path = os.path.join(self.home, "config.xml")
        tree = ElementTree.parse(path)
        root = tree.getroot()
        options = root.find("options")
        for tag, value in [("listenAddress", f"tcp://127.0.0.1:{self.listen_port}"),
                           ("globalAnnounceEnabled", "false"), ("localAnnounceEnabled", "false"),
                           ("relaysEnabled", "false"), ("natEnabled", "false"), ("urAccepted", "-1"),
                           ("crashReportingEnabled", "false"), ("autoUpgradeIntervalH", "0"),
                           ("startBrowser", "false"), ("announceLANAddresses", "false"),
                           ("stunKeepaliveStartS", "0"), ("reconnectionIntervalS", "1"),
                           ("progressUpdateIntervalS", "-1"), ("setLowPriority", "false")]:
            set_text(options, tag, value)
        gui = root.find("gui")
        set_text(gui, "address", f"127.0.0.1:{self.gui_port}")
        set_text(gui, "apikey", self.api_key)
        for device in root.findall("device"):
            root.remove(device)
        # Devices and the folder start from Syncthing's own defaults, so that every setting has its usual value
        # (an element left out would read as zero: no conflict copies, for one).
        defaults = root.find("defaults")
        for device_id, name, port in [(self.device_id, self.name, self.listen_port),
                                      (peer.device_id, peer.name, peer.listen_port)]:
            device = copy.deepcopy(defaults.find("device"))
            device.set("id", device_id)
            device.set("name", name)
            set_text(device, "address", f"tcp://127.0.0.1:{port}")
            root.append(device)
        os.makedirs(os.path.join(folder_path, ".stfolder"), exist_ok=True)
        folder = copy.deepcopy(defaults.find("folder"))
        for name, value in [("id", FOLDER_ID), ("label", "Diary"), ("path", folder_path),
                            ("fsWatcherEnabled", "false"), ("rescanIntervalS", "3600")]:
            folder.set(name, value)
        for device in folder.findall("device"):
            folder.remove(device)
        for device_id in (self.device_id, peer.device_id):
            folder.insert(0, ElementTree.Element("device", id=device_id, introducedBy=""))
        root.append(folder)
        tree.write(path)
        self.folder_path = folder_path
        self.peer = peer

    def start(self):
        self.log = open(os.path.join(self.home, "run.log"), "w")
        self.process = subprocess.Popen(
            ["syncthing", "serve", "--home=" + self.home, "--no-browser", "--no-restart", "--no-upgrade",
             "--logflags=0"],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT, start_new_session=True,
            preexec_fn=die_with_the_test)
        wait_until(f"{self.name}'s Syncthing to answer", lambda: self.rest("GET", "/rest/system/ping"))
        self.check_loopback_only()

    def stop(self):
        if self.process and self.process.poll() is None:
            try:
                self.rest("POST", "/rest/system/shutdown")
                self.process.wait(timeout=20)
            except (OSError, urllib.error.URLError, subprocess.TimeoutExpired):
                pass
        if self.process:
            # Syncthing runs a monitor and the instance itself in the group the test gave it.
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait()
        if self.log:
            self.log.close()

    def log_text(self):
        try:
            with open(os.path.join(self.home, "run.log")) as log:
                return log.read()[-4000:]
        except OSError:
            return ""

    def rest(self, method, path, body=None):
        request = urllib.request.Request(f"http://127.0.0.1:{self.gui_port}{path}", method=method,
                                         headers={"X-API-Key": self.api_key},
                                         data=json.dumps(body).encode() if body is not None else None)
        with urllib.request.urlopen(request, timeout=60) as response:
            text = response.read().decode()
            return json.loads(text) if text.strip().startswith(("{", "[")) else (text or True)

    def check_loopback_only(self):
        """What the running instance took from its configuration: nothing that reaches beyond 127.0.0.1."""
        options = self.rest("GET", "/rest/config/options")
        for key in ("globalAnnounceEnabled", "localAnnounceEnabled", "relaysEnabled", "natEnabled",
                    "crashReportingEnabled", "announceLANAddresses"):
            if options.get(key):
                raise Failure(f"{self.name}: {key} is on")
        if options.get("urAccepted", 0) >= 0:
            raise Failure(f"{self.name}: usage reporting is not refused ({options.get('urAccepted')})")
        if options.get("listenAddresses") != [f"tcp://127.0.0.1:{self.listen_port}"]:
            raise Failure(f"{self.name} listens on {options.get('listenAddresses')}")
        for device in self.rest("GET", "/rest/config/devices"):
            if any(not address.startswith("tcp://127.0.0.1:") for address in device["addresses"]):
                raise Failure(f"{self.name} knows {device['deviceID']} at {device['addresses']}")

    def connected(self):
        connection = self.rest("GET", "/rest/system/connections")["connections"].get(self.peer.device_id, {})
        if connection.get("connected") and not connection.get("address", "").startswith("127.0.0.1:"):
            raise Failure(f"{self.name} is connected to {connection.get('address')}")
        return bool(connection.get("connected"))

    def scan(self):
        self.rest("POST", f"/rest/db/scan?folder={FOLDER_ID}")

    def state(self):
        status = self.rest("GET", f"/rest/db/status?folder={FOLDER_ID}")
        completion = self.rest("GET", f"/rest/db/completion?folder={FOLDER_ID}&device={self.peer.device_id}")
        return status, completion


def in_sync(first, second):
    """Both scanned, idle, needing nothing, each seeing the other complete, and agreeing on the global state."""
    (status_a, completion_a), (status_b, completion_b) = first.state(), second.state()
    for status, completion in ((status_a, completion_a), (status_b, completion_b)):
        if status["state"] != "idle" or status["needTotalItems"] or status.get("pullErrors") or status.get("errors"):
            return False
        if completion["completion"] < 100 or completion["needItems"] or completion["needDeletes"]:
            return False
    keys = ("globalFiles", "globalBytes", "globalDeleted")
    return all(status_a[key] == status_b[key] for key in keys) and status_a["localBytes"] == status_a["globalBytes"] \
        and status_b["localBytes"] == status_b["globalBytes"]


def wait_in_sync(first, second):
    first.scan()
    second.scan()

    def settled():
        # Twice in a row, so that an index update still on its way cannot pass for the end.
        if not in_sync(first, second):
            return False
        time.sleep(0.5)
        return in_sync(first, second)

    started = time.monotonic()
    wait_until("both folders in sync", settled)
    print(f"in sync after {time.monotonic() - started:.1f} s")


def separate(first, second):
    for instance in (first, second):
        instance.rest("POST", f"/rest/system/pause?device={instance.peer.device_id}")
    wait_until("the two instances to part", lambda: not first.connected() and not second.connected())


def bring_together(first, second):
    # What each wrote while apart is known to its own instance before they meet, as after a while of running.
    first.scan()
    second.scan()
    for instance in (first, second):
        instance.rest("POST", f"/rest/system/resume?device={instance.peer.device_id}")
    wait_until("the two instances to connect", lambda: first.connected() and second.connected())
    wait_in_sync(first, second)


class Computer:
    """One computer's program folder and dayvell-tool, with its own state folder."""

    def __init__(self, tool, root, name, program_folder):
        self.tool = tool
        self.name = name
        self.program_folder = program_folder
        self.env = dict(os.environ, XDG_STATE_HOME=os.path.join(root, name + "-state"),
                        HOME=os.path.join(root, name + "-home"), QT_QPA_PLATFORM="offscreen")
        self.inbox = os.path.join(root, name + "-inbox")
        os.makedirs(program_folder, exist_ok=True)

    def run(self, *arguments, allowed=(0,)):
        result = subprocess.run([self.tool, *arguments, "--diary", self.program_folder], env=self.env,
                                capture_output=True, text=True, timeout=120)
        if result.returncode not in allowed:
            raise Failure(f"{self.name}: dayvell-tool {' '.join(arguments)} ended {result.returncode}:\n"
                          f"{result.stdout}{result.stderr}")
        return result

    def write(self, texts):
        """Writes entries as the user would, through the tool's import: {"YYYY-MM-DD": text}."""
        shutil.rmtree(self.inbox, ignore_errors=True)
        os.makedirs(self.inbox)
        for date, text in texts.items():
            with open(os.path.join(self.inbox, date + ".txt"), "w") as file:
                file.write(text + "\n")
        self.run("import", self.inbox)

    def entries(self):
        """The diary's entries as plain text by date, as the tool exports them (empty when it cannot be read)."""
        out = os.path.join(os.path.dirname(self.inbox), self.name + "-export-" + secrets.token_hex(4))
        result = self.run("export", "--to", out, allowed=(0, 1, 2))
        entries = {}
        if os.path.isdir(out):
            for name in os.listdir(out):
                with open(os.path.join(out, name)) as file:
                    entries[name.removesuffix(".txt")] = file.read()
            shutil.rmtree(out)
        return entries, result


def dated(prefix, month, count, writer):
    return {f"2021-{month:02d}-{day:02d}": f"{prefix} {day} written on {writer}" for day in range(1, count + 1)}


def conflict_copies(folder):
    return sorted(name for name in os.listdir(folder) if "sync-conflict" in name)


def habit(tool, root, first, second):
    """Both program folders inside the shared folder: the old habit, and its loss."""
    folder_a, folder_b = os.path.join(root, "shared-a"), os.path.join(root, "shared-b")
    os.makedirs(folder_a)
    os.makedirs(folder_b)
    laptop = Computer(tool, root, "laptop", folder_a)
    desktop = Computer(tool, root, "desktop", folder_b)
    laptop.write({"2021-01-01": "The first entry, written before the diary went to the desktop"})
    first.configure(second, folder_a)
    second.configure(first, folder_b)
    first.start()
    second.start()
    wait_until("the instances to connect", lambda: first.connected() and second.connected())
    wait_in_sync(first, second)
    if set(desktop.entries()[0]) != {"2021-01-01"}:
        raise Failure("the desktop did not receive the laptop's diary")

    separate(first, second)
    written = {"2021-01-01"}
    for computer, month in ((laptop, 2), (desktop, 3)):
        texts = dated("Day", month, 21, computer.name)
        computer.write(texts)
        written |= set(texts)
    bring_together(first, second)

    lost = {}
    for computer in (laptop, desktop):
        entries, result = computer.entries()
        lost[computer.name] = sorted(written - set(entries))
        print(f"{computer.name}: {len(entries)} of {len(written)} entries; missing {len(lost[computer.name])}; "
              f"export said: {(result.stdout + result.stderr).strip()}")
    copies = conflict_copies(folder_a) + conflict_copies(folder_b)
    print("conflict copies:", ", ".join(copies) or "none")
    diary_copies = [name for name in copies if name.upper().startswith("DAYVELL")]
    if not diary_copies or not any(lost.values()):
        raise Failure("the old habit was expected to lose entries into conflict copies of DAYVELL.*; "
                      f"missing {lost}, copies {copies}")


def sync_folder(tool, root, first, second):
    """Only the sync folder is shared: every entry written on either computer ends on both."""
    shared_a, shared_b = os.path.join(root, "sync-a"), os.path.join(root, "sync-b")
    os.makedirs(shared_a)
    os.makedirs(shared_b)
    laptop = Computer(tool, root, "laptop", os.path.join(root, "laptop-diary"))
    desktop = Computer(tool, root, "desktop", os.path.join(root, "desktop-diary"))
    expected = {}
    # Both computers have entries of their own before they join: joining merges them.
    for computer, month in ((laptop, 1), (desktop, 4)):
        texts = dated("Before joining, day", month, 5, computer.name)
        computer.write(texts)
        expected.update(texts)
    first.configure(second, shared_a)
    second.configure(first, shared_b)
    first.start()
    second.start()
    wait_until("the instances to connect", lambda: first.connected() and second.connected())
    laptop.run("sync", "--join", shared_a)
    wait_in_sync(first, second)
    desktop.run("sync", "--join", shared_b)
    wait_in_sync(first, second)
    laptop.run("sync")

    separate(first, second)
    for computer, month in ((laptop, 2), (desktop, 3)):
        texts = dated("Day", month, 21, computer.name)
        computer.write(texts)
        expected.update(texts)
    # Both write the same date while apart: neither text may be lost.
    for computer in (laptop, desktop):
        computer.write({"2021-05-01": f"The same day, seen from the {computer.name}"})
    bring_together(first, second)
    for computer in (laptop, desktop):
        computer.run("sync")
    wait_in_sync(first, second)
    for computer in (laptop, desktop):
        computer.run("sync")

    results = {}
    for computer in (laptop, desktop):
        entries, _ = computer.entries()
        results[computer.name] = entries
        missing = sorted(set(expected) - set(entries))
        wrong = sorted(date for date in expected if date in entries and expected[date] not in entries[date])
        if missing or wrong:
            raise Failure(f"{computer.name}: missing {missing}, texts lost on {wrong}")
        same_day = entries.get("2021-05-01", "")
        if not all(f"seen from the {name}" in same_day for name in ("laptop", "desktop")) or \
                "Also written on" not in same_day:
            raise Failure(f"{computer.name}: the texts written apart on 2021-05-01 were not both kept: {same_day!r}")
        print(f"{computer.name}: {len(entries)} entries, every one written on either computer")
    if results["laptop"] != results["desktop"]:
        differing = sorted(date for date in set(results["laptop"]) | set(results["desktop"])
                           if results["laptop"].get(date) != results["desktop"].get(date))
        raise Failure(f"the two diaries differ on {differing}")
    copies = conflict_copies(shared_a) + conflict_copies(shared_b)
    if copies:
        raise Failure(f"the sync service made conflict copies: {copies}")
    for folder in (shared_a, shared_b):
        journals = [name for name in os.listdir(folder) if name.endswith(".journal")]
        if len(journals) != 2:
            raise Failure(f"{folder} holds {journals}, not one journal per computer")


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("habit", "sync-folder"):
        print(__doc__, file=sys.stderr)
        return 2
    if shutil.which("syncthing") is None:
        print("syncthing is not installed (scripts/install-deps.sh installs it); skipped")
        return 77
    # A test stopped from outside (ctest's timeout) still stops its instances and removes its folders.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    tool = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="dayvell-syncthing-")
    instances = []
    try:
        first = Syncthing(root, "laptop")
        second = Syncthing(root, "desktop")
        instances = [first, second]
        (habit if sys.argv[2] == "habit" else sync_folder)(tool, root, first, second)
        print("passed")
        return 0
    except (Failure, subprocess.SubprocessError, OSError, urllib.error.URLError) as error:
        print(f"FAIL: {error}", file=sys.stderr)
        for instance in instances:
            print(f"--- {instance.name}'s Syncthing log (end) ---\n{instance.log_text()}", file=sys.stderr)
        return 1
    finally:
        for instance in instances:
            instance.stop()
        if not os.environ.get("DAYVELL_KEEP_SYNCTHING_TEST"):
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
