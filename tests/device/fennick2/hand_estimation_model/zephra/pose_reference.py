"""The estimator's pipeline after the model, written from its formulas in float32:
normalisation, joint angles with the splay, and the hand skeleton."""
import numpy as np

F = np.float32
PI = F(3.1415927)
DEFAULT_REST_XYZW = [  # thumb cmc, mcp, ip, then index, middle, ring, little mcp, pip, dip
    (0.26023024, 0.02433092, 0.12567802, 0.95702314), (-0.082703725, -0.076961696, -0.084062226, 0.9900356),
    (0.083505884, 0.06501573, -0.058274075, 0.9926751), (0.03068309, -0.018855589, 0.043281443, 0.9984136),
    (-0.016056001, -0.02714872, -0.072033994, 0.99690336), (-0.02585241, -0.0071160593, 0.0032929424, 0.99963504),
    (-0.009066326, -0.051465586, 0.05183575, 0.9972874), (-0.034319542, -0.0046118353, -0.09300701, 0.9950631),
    (-0.011228235, -0.0043788743, -0.0019782674, 0.99992543), (-0.053159364, -0.1231034, 0.04981349, 0.98971623),
    (-0.0034774565, 0.029179456, -0.025028542, 0.99925476), (-0.033632524, -0.0027898385, 0.005676023, 0.99941427),
    (0.09111303, 0.004071365, 0.028129224, 0.9954349), (-0.037616648, -0.042937703, -0.013286048, 0.99828094),
    (0.0006447509, 0.049170654, -0.024018826, 0.99850136)]
REST = [np.array([w, x, y, z], dtype=F) for x, y, z, w in DEFAULT_REST_XYZW]
Z_AXIS = (F(0), F(0), F(1))
Y_AXIS = (F(0), F(1), F(0))


def normalise(frame, pose_min, pose_max):
    with np.errstate(divide="ignore", invalid="ignore"):
        n = (frame - pose_min) / (pose_max - pose_min)
    return np.where(np.isnan(n), F(0), np.clip(n, F(0), F(1))).astype(F)


def deg(x):
    return F(x * F(180) / PI)


def axis_angle_to_matrix(axis, angle):
    if angle == 0:
        return np.array([1, 0, 0, 0, 1, 0, 0, 0, 1], dtype=F)
    a, b, c = axis
    s, k = F(np.sin(F(angle))), F(np.cos(F(angle)))
    t = F(1) - k
    return np.array([(F(1) - a * a) * k + a * a, s * c + a * b * t, a * c * t - s * b,
                     a * b * t - s * c, (F(1) - b * b) * k + b * b, s * a + b * c * t,
                     s * b + a * c * t, b * c * t - s * a, (F(1) - c * c) * k + c * c], dtype=F)


def matrix_to_quaternion(m):
    tr = m[0] + m[4] + m[8]
    if tr > 0:
        s = F(2) * np.sqrt(tr + F(1))
        return np.array([s / F(4), (m[5] - m[7]) / s, (m[6] - m[2]) / s, (m[1] - m[3]) / s], dtype=F)
    if m[0] > m[4] and m[0] > m[8]:
        s = F(2) * np.sqrt(F(1) + m[0] - m[4] - m[8])
        return np.array([(m[5] - m[7]) / s, s / F(4), (m[1] + m[3]) / s, (m[6] + m[2]) / s], dtype=F)
    if m[4] > m[8]:
        s = F(2) * np.sqrt(F(1) + m[4] - m[0] - m[8])
        return np.array([(m[6] - m[2]) / s, (m[1] + m[3]) / s, s / F(4), (m[5] + m[7]) / s], dtype=F)
    s = F(2) * np.sqrt(F(1) + m[8] - m[0] - m[4])
    return np.array([(m[1] - m[3]) / s, (m[6] + m[2]) / s, (m[5] + m[7]) / s, s / F(4)], dtype=F)


def q(axis, angle):
    return matrix_to_quaternion(axis_angle_to_matrix(axis, F(angle)))


def hamilton(a, b):
    return np.array([a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3],
                     a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2],
                     a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1],
                     a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0]], dtype=F)


def euler_matrix(r, p, y):
    sr, cr, sp, cp, sy, cy = (F(f(F(v))) for v in (r, p, y) for f in (np.sin, np.cos))
    return np.array([cp * cy, cp * sy, -sp,
                     sr * sp * cy - cr * sy, cr * cy + sr * sp * sy, sr * cp,
                     sr * sy + cr * sp * cy, cr * sp * sy - sr * cy, cr * cp], dtype=F)


def matmul3(a, b):
    return np.array([sum(a[row + 3 * k] * b[k + 3 * col] for k in range(3)) for col in range(3) for row in range(3)],
                    dtype=F)


def matrix_to_euler(m):
    if abs(m[2]) < 1:
        c = F(np.cos(np.arcsin(m[2])))
        return (F(np.arctan2(m[5] / c, m[8] / c)), F(-np.arcsin(m[2])), F(np.arctan2(m[1] / c, m[0] / c)))
    if m[2] <= -1:
        return (F(np.arctan2(m[3], m[6])), F(1.5707964), F(0))
    return (F(-np.arctan2(m[3], -m[6])), F(-1.5707964), F(0))


def splay_angle(frame, cal, finger, gain, flex_degrees):
    a, b = 3 * finger, 3 * finger + 2
    s_now = frame[a] - frame[b]
    s_straight = cal["pose_straight"][a] - cal["pose_straight"][b]
    m = s_straight - s_now
    if m > 0:
        u = -m / (s_straight - (cal["pose_cmc_max"][a] - cal["pose_cmc_max"][b]))
    else:
        u = m / (s_straight - (cal["pose_neko"][a] - cal["pose_neko"][b]))
    u = F(u) if np.isnan(u) else F(min(max(u, F(-1)), F(1)))
    room = F(60) - F(flex_degrees)
    if finger in (0, 1):
        return F(u * F(10) * room * gain / F(60))
    if finger == 2:
        return F(np.clip(u * F(10) * room * gain / F(60), F(-10), F(10)))
    if u > 0:
        return F(np.clip(room * (u * F(40)) * gain / F(60), F(0), F(20)))
    return F(np.clip(room * (u * F(20)) * gain / F(60), F(-10), F(0)))


# (splay finger number, splay output, mcp, pip, dip) for index, middle, ring, little.
FINGER_OUTPUTS = [(3, 1, 2, 5, 8), (2, 10, 11, 14, 17), (1, 19, 20, 23, 26), (0, 31, 32, 35, 38)]


def joint_angles(p, gain, frame, cal):
    """The 20 joint angles: thumb abduction, cmc, mcp, ip, then splay, mcp, pip, dip per finger."""
    p = np.asarray(p, dtype=F)
    roll, pitch, yaw = matrix_to_euler(matmul3(euler_matrix(p[39], p[40], p[41]), euler_matrix(p[42], p[43], p[44])))
    angles = [deg(pitch), F(yaw + F(0.1)), p[47], p[50]]
    for finger, splay, mcp, pip, dip in FINGER_OUTPUTS:
        angles += [F(splay_angle(frame, cal, finger, F(gain), deg(p[mcp])) - deg(p[splay])), p[mcp], p[pip], p[dip]]
    return np.array(angles, dtype=F)


def finger_bones(splay, mcp, pip, dip, rest):
    g = F(np.clip(F(1) - mcp / F(85), F(0), F(1)) * splay)
    mcp_q = hamilton(hamilton(rest[0], q(Z_AXIS, mcp)), q(Y_AXIS, -g * F(3.14) / F(180)))
    flex = [mcp * F(180) / PI / F(85), pip * F(180) / PI / F(105), dip * F(180) / PI / F(105)]
    return [g, np.array([1, 0, 0, 0], dtype=F), mcp_q, hamilton(rest[1], q(Z_AXIS, pip)),
            hamilton(rest[2], q(Z_AXIS, dip)), np.array(flex, dtype=F)]


def skeleton(angles):
    """The skeleton flattened: thumb splay, cmc, mcp, ip, flex; then per finger splay,
    cmc, mcp, pip, dip, flex (quaternions w, x, y, z)."""
    abduction, cmc, mcp, ip = angles[:4]
    thumb = [abduction,
             hamilton(hamilton(REST[0], q(Z_AXIS, cmc)), q(Y_AXIS, abduction / F(180) * F(3.14))),
             hamilton(REST[1], q(Z_AXIS, mcp)), hamilton(REST[2], q(Z_AXIS, ip)),
             np.array([deg(cmc) / F(20), deg(mcp) / F(55), deg(ip) / F(80)], dtype=F)]
    parts = thumb
    for finger in range(4):
        parts += finger_bones(*angles[4 + 4 * finger:8 + 4 * finger], REST[3 + 3 * finger:6 + 3 * finger])
    return np.concatenate([np.atleast_1d(np.asarray(v, dtype=F)) for v in parts])


def reference_flex(skeleton_values):
    """The fifteen flex values of a flattened skeleton, thumb first."""
    thumb = skeleton_values[13:16]
    fingers = [skeleton_values[16 + 20 * f + 17:16 + 20 * f + 20] for f in range(4)]
    return np.concatenate([thumb] + fingers)
