"""The command line every data checker shares: one folder argument; the faults printed one a line;
exit status 0 without faults, 1 with some, 2 for a wrong command line (the checker's text shown)."""
import sys


def run(doc, check):
    if len(sys.argv) != 2:
        print(doc)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0
