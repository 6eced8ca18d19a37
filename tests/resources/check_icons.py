"""Draws every image and resource file afresh into a temporary folder and
checks that each is byte for byte the committed one, so that what is in
resources/ is what resources/make_icons.py makes."""
import filecmp
import os
import subprocess
import sys
import tempfile

resources = os.path.abspath(sys.argv[1])
with tempfile.TemporaryDirectory() as fresh:
    subprocess.run([sys.executable, os.path.join(resources, "make_icons.py"), "--out", fresh],
                   check=True, stdout=subprocess.DEVNULL)
    drawn = sorted(os.path.relpath(os.path.join(folder, name), fresh)
                   for folder, _, names in os.walk(fresh) for name in names)
    differ = [name for name in drawn
              if not filecmp.cmp(os.path.join(fresh, name), os.path.join(resources, name), shallow=False)]
    print("%d files drawn, %d differ from resources/" % (len(drawn), len(differ)))
    for name in differ:
        print("  differs: " + name)
    sys.exit(1 if differ or not drawn else 0)
