#!/usr/bin/env python3
"""Reads the accessible tree of one application over AT-SPI, as a screen reader does, and prints it
as JSON lines: one object per node with its role, name, description, whether it has the keyboard
focus and, for nodes with a value (progress bars), the current value. The application is found by its process id.

usage: read-accessible-tree.py PID [TIMEOUT_SECONDS]
exit: 0 printed, 3 the application never appeared on the accessibility bus
"""
import json
import sys
import time

import pyatspi

MAX_NODES = 5000


def application_of(pid, timeout):
    deadline = time.monotonic() + timeout
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.2)


def nodes(root):
    queue = [root]
    seen = 0
    while queue and seen < MAX_NODES:
        node = queue.pop(0)
        seen += 1
        try:
            entry = {"role": node.getRoleName(), "name": node.name or "", "description": node.description or "",
                     "focused": node.getState().contains(pyatspi.STATE_FOCUSED)}
            try:
                value = node.queryValue()
                entry["value"] = value.currentValue
                entry["maximum"] = value.maximumValue
            except NotImplementedError:
                pass
            yield entry
            for index in range(node.childCount):
                child = node.getChildAtIndex(index)
                if child is not None:
                    queue.append(child)
        except Exception as error:  # a node that went away while it was read
            yield {"role": "gone", "name": str(error), "description": ""}


def main():
    pid = int(sys.argv[1])
    timeout = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
    app = application_of(pid, timeout)
    if app is None:
        print("the application (pid %d) is not on the accessibility bus" % pid, file=sys.stderr)
        return 3
    for entry in nodes(app):
        print(json.dumps(entry))
    return 0


if __name__ == "__main__":
    sys.exit(main())
