"""Debian's python3-cairo lives with the system interpreter: an art tool started by another one
(a pyenv shim, a virtual environment) runs itself again with /usr/bin/python3."""
import os
import sys


def use_one_with_cairo():
    try:
        import cairo  # noqa: F401
    except ImportError:
        if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
            os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
        raise
