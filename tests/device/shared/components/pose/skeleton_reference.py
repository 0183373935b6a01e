#!/usr/bin/python3
"""Independent float32 reference for the hand-skeleton tests.

Written from the solver's description (Rodrigues' matrix, trace-method
quaternion, rest ⊗ flex ⊗ splay, 3.14/180 for degrees) with numpy, sharing no
code with the C++ solver. Prints the C++ tables that skeleton_expected.inc holds:

    /usr/bin/python3 skeleton_reference.py > skeleton_expected.inc
"""
import numpy as np

f = np.float32

DEFAULT_REST = [  # x, y, z, w
    [(0.26023024, 0.02433092, 0.12567802, 0.95702314), (-0.082703725, -0.076961696, -0.084062226, 0.9900356),
     (0.083505884, 0.06501573, -0.058274075, 0.9926751)],
    [(0.03068309, -0.018855589, 0.043281443, 0.9984136), (-0.016056001, -0.02714872, -0.072033994, 0.99690336),
     (-0.02585241, -0.0071160593, 0.0032929424, 0.99963504)],
    [(-0.009066326, -0.051465586, 0.05183575, 0.9972874), (-0.034319542, -0.0046118353, -0.09300701, 0.9950631),
     (-0.011228235, -0.0043788743, -0.0019782674, 0.99992543)],
    [(-0.053159364, -0.1231034, 0.04981349, 0.98971623), (-0.0034774565, 0.029179456, -0.025028542, 0.99925476),
     (-0.033632524, -0.0027898385, 0.005676023, 0.99941427)],
    [(0.09111303, 0.004071365, 0.028129224, 0.9954349), (-0.037616648, -0.042937703, -0.013286048, 0.99828094),
     (0.0006447509, 0.049170654, -0.024018826, 0.99850136)],
]
IDENTITY_XYZW = (0.0, 0.0, 0.0, 1.0)
VRM_REST = [[(0.08689969, 0.06945613, -0.006073528, 0.9937743), (0.04359729, 0, 0, 0.9990492),
             (0.04359729, 0, 0, 0.9990492)]] + [[IDENTITY_XYZW] * 3 for _ in range(4)]


def wxyz(q):
    x, y, z, w = q
    return np.array([w, x, y, z], dtype=f)


def hamilton(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return np.array([aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
                     aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw], dtype=f)


def rodrigues(axis, angle):
    """3x3 rotation about a unit axis (rows, columns as in mathematics)."""
    angle = f(angle)
    if angle == 0:
        return np.eye(3, dtype=f)
    a = np.array(axis, dtype=f).reshape(3, 1)
    k, s = np.cos(angle), np.sin(angle)
    cross = np.array([[0, -a[2, 0], a[1, 0]], [a[2, 0], 0, -a[0, 0]], [-a[1, 0], a[0, 0], 0]], dtype=f)
    return (k * np.eye(3, dtype=f) + s * cross + (f(1) - k) * (a @ a.T)).astype(f)


def matrix_to_quaternion(r):
    tr = r[0, 0] + r[1, 1] + r[2, 2]
    if tr > 0:
        s = f(2) * np.sqrt(tr + f(1))
        return np.array([s / f(4), (r[2, 1] - r[1, 2]) / s, (r[0, 2] - r[2, 0]) / s, (r[1, 0] - r[0, 1]) / s], dtype=f)
    raise ValueError("reference cases stay below 120 degrees")


def turn_degrees(axis, degrees):
    return matrix_to_quaternion(rodrigues(axis, f(degrees) * f(3.14) / f(180)))


def turn_radians(axis, radians):
    return matrix_to_quaternion(rodrigues(axis, radians))


Z, Y = (0, 0, 1), (0, 1, 0)
clamp = lambda v, lo, hi: f(min(max(f(v), f(lo)), f(hi)))


def thumb(values, splay, rest):
    s = f(splay if splay is not None else 0)
    a, b, c = clamp(f(2.5) * f(values[0]), 0, 2.5), clamp(values[1], 0, 1), clamp(values[2], 0, 1)
    cmc = hamilton(hamilton(wxyz(rest[0]), turn_degrees(Z, f(20) * a)), turn_degrees(Y, s))
    mcp = hamilton(wxyz(rest[1]), turn_degrees(Z, f(55) * b))
    ip = hamilton(wxyz(rest[2]), turn_degrees(Z, f(80) * c))
    return [s, *cmc, *mcp, *ip, a, b, c]


def finger(values, splay, rest, automatic):
    if splay is not None:
        s0 = f(splay)
    elif automatic is not None:
        start, end, neighbours = automatic
        total = sum((clamp(v, 0, 1) for v in neighbours), f(0))
        s0 = f(start) + (f(end) - f(start)) * clamp(total, 0, 1)
    else:
        s0 = f(0)
    m, p, q = (clamp(v, -0.3, 1) for v in values)
    g = clamp(f(1) - m, 0, 1) * s0
    mcp = hamilton(hamilton(wxyz(rest[0]), turn_degrees(Z, f(85) * m)), turn_degrees(Y, -g))
    pip = hamilton(wxyz(rest[1]), turn_degrees(Z, f(105) * p))
    dip = hamilton(wxyz(rest[2]), turn_degrees(Z, f(90) * q))
    return [g, 1, 0, 0, 0, *mcp, *pip, *dip, *(f(v) for v in values)]


def hand(values, splay, is_vrm):
    rest = VRM_REST if is_vrm else DEFAULT_REST
    v = [f(x) for x in values]
    mcp = lambda i: v[3 * i]
    automatic = {1: (-5, 5, [mcp(1), mcp(2)]), 2: None, 3: (5, -3, [mcp(2), mcp(3), mcp(4)]),
                 4: (5, -5, [mcp(3), mcp(4)])}
    out = thumb(v[0:3], None if splay is None else splay[0], rest[0])
    for i in range(1, 5):
        out += finger(v[3 * i:3 * i + 3], None if splay is None else splay[i], rest[i], automatic[i])
    return out


def finger_angles(angles, rest):
    sp, mcp, pip, dip = (f(a) for a in angles)
    g = clamp(f(1) - mcp / f(85), 0, 1) * sp
    q_mcp = hamilton(hamilton(wxyz(rest[0]), turn_radians(Z, mcp)), turn_degrees(Y, -g))
    q_pip = hamilton(wxyz(rest[1]), turn_radians(Z, pip))
    q_dip = hamilton(wxyz(rest[2]), turn_radians(Z, dip))
    pi = f(3.1415927)
    flex = [mcp * f(180) / pi / f(85), pip * f(180) / pi / f(105), dip * f(180) / pi / f(105)]
    return [g, 1, 0, 0, 0, *q_mcp, *q_pip, *q_dip, *flex]


MIXED = [0.4, 0.7, 1.3, 0.2, 0.5, 0.1, 1.5, -1, 0.3, 0.6, 0.25, 0.9, 0.1, 0.0, -0.2]
HAND_CASES = [
    ("all straight", [0] * 15, None, False),
    ("all bent", [1] * 15, None, False),
    ("mixed with clamping", MIXED, None, False),
    ("mixed with given splay", MIXED, [10, -8, 3, 6, 12], False),
    ("mixed on the VRM rest set", MIXED, None, True),
]
ANGLE_CASES = [  # (name, angles, finger whose default rest rotations are used)
    ("index bent with splay", (8, 0.9, 1.2, 0.4), 1),
    ("middle straight splayed", (-4, 0, 0, 0), 2),
    ("ring over the usual range", (0, 1.6, 0.2, 2.0), 3),
]


def floats(values):
    return ", ".join(f"{float(f(x))!r}f" for x in values)


print("// Generated by skeleton_reference.py; do not edit.")
print("const HandCase kHandCases[] = {")
for name, values, splay, vrm in HAND_CASES:
    splay_text = "std::nullopt" if splay is None else "SplayAngles{" + floats(splay) + "}"
    print(f'    {{"{name}", {{{floats(values)}}}, {splay_text}, {str(vrm).lower()},\n     {{{floats(hand(values, splay, vrm))}}}}},')
print("};")
print("const AngleCase kAngleCases[] = {")
for name, angles, rest_finger in ANGLE_CASES:
    print(f'    {{"{name}", {{{floats(angles)}}}, {rest_finger},\n     {{{floats(finger_angles(angles, DEFAULT_REST[rest_finger]))}}}}},')
print("};")
