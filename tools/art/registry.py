"""Which function draws which frame."""

DRAW = {}


def frame(*names, args=()):
    """Registers the decorated function as the drawing of the named frames.
    It is called as fn(svg, *args) with an empty document of the frame's size."""
    def wrap(fn):
        for name in names:
            if name in DRAW:
                raise SystemExit("art: %s drawn twice" % name)
            DRAW[name] = (fn, tuple(args))
        return fn
    return wrap


def family(pattern, numbers, fn):
    """Registers fn(svg, n) for every name pattern % n."""
    for n in numbers:
        name = pattern % n
        if name in DRAW:
            raise SystemExit("art: %s drawn twice" % name)
        DRAW[name] = (fn, (n,))
