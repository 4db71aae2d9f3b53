"""The pocket burst: a particle file in the engine's gravity-emitter format.

The table screen shows it in a batch node scaled by 0.4, so lengths and
speeds here are 2.5 times what the player sees."""

POCKET_IN = [
    ("configName", "PocketIn"),
    ("maxParticles", 48),
    ("duration", 0.25),
    ("emissionRate", 190.0),
    ("emitterType", 0),
    ("positionType", 0),
    ("angle", 90.0),
    ("angleVariance", 180.0),
    ("speed", 260.0),
    ("speedVariance", 90.0),
    ("gravityx", 0.0),
    ("gravityy", -260.0),
    ("radialAcceleration", -120.0),
    ("radialAccelVariance", 40.0),
    ("tangentialAcceleration", 0.0),
    ("tangentialAccelVariance", 60.0),
    ("particleLifespan", 0.55),
    ("particleLifespanVariance", 0.2),
    ("sourcePositionVariancex", 14.0),
    ("sourcePositionVariancey", 14.0),
    ("startParticleSize", 44.0),
    ("startParticleSizeVariance", 16.0),
    ("finishParticleSize", 8.0),
    ("finishParticleSizeVariance", 4.0),
    ("rotationStart", 0.0),
    ("rotationStartVariance", 180.0),
    ("rotationEnd", 180.0),
    ("rotationEndVariance", 180.0),
    ("startColorRed", 1.0),
    ("startColorGreen", 0.86),
    ("startColorBlue", 0.32),
    ("startColorAlpha", 1.0),
    ("startColorVarianceRed", 0.0),
    ("startColorVarianceGreen", 0.12),
    ("startColorVarianceBlue", 0.25),
    ("startColorVarianceAlpha", 0.0),
    ("finishColorRed", 1.0),
    ("finishColorGreen", 0.45),
    ("finishColorBlue", 0.1),
    ("finishColorAlpha", 0.0),
    ("finishColorVarianceRed", 0.0),
    ("finishColorVarianceGreen", 0.1),
    ("finishColorVarianceBlue", 0.1),
    ("finishColorVarianceAlpha", 0.0),
    # additive: sparks brighten what lies under them
    ("blendFuncSource", 770),
    ("blendFuncDestination", 1),
    ("textureFileName", "PocketIn.png"),
]


def _value(v):
    if isinstance(v, bool):
        return "<true/>" if v else "<false/>"
    if isinstance(v, int):
        return "<integer>%d</integer>" % v
    if isinstance(v, float):
        return "<real>%s</real>" % repr(v)
    return "<string>%s</string>" % v


def pocket_in_plist():
    body = "".join("    <key>%s</key>\n    %s\n" % (k, _value(v)) for k, v in POCKET_IN)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n<dict>\n%s</dict>\n</plist>\n' % body)
