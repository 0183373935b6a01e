"""The synthetic sensor-to-pose mapping the placeholder hand-pose models are fitted to.

Sixteen normalised finger-sensor channels n (0 straight, 1 fully bent) map to joint
angles. Channels by finger: little 0-2, ring 3-5, middle 6-8, index 9-11, thumb
12-15. Each of the fifteen flexion joints has one primary channel:

    thumb cmc 12, mcp 13, ip 14; index mcp 9, pip 10, dip 11; middle 6, 7, 8;
    ring 3, 4, 5; little 0, 1, 2

and channel 15 drives the thumb's abduction. Model k bends joint j to the flex value

    flex_j = gain_kj * s_j ** gamma_k,   s_j = sum_i weight_kji * n_i

where the weights of joint j sit on the three channels of its own finger (most on the
primary one, each row summing to 1). The models differ in their gains, their curve
exponent gamma and their channel weighting, all drawn from a generator seeded with the
model index. Flex values become model outputs in radians: finger mcp flex * 85 deg,
pip and dip flex * 105 deg, thumb cmc flex * 20 deg (as yaw + 0.1), thumb mcp flex *
55 deg and ip flex * 80 deg; the abduction is -10 + 40 * n_15 ** gamma_k degrees times
the model's abduction gain. Every other output is 0.
"""
import numpy as np

MODEL_COUNT = 18
CHANNELS = 16

# The fifteen flexion joints in the order of a hand skeleton's flex values.
JOINT_NAMES = [
    "thumb cmc", "thumb mcp", "thumb ip",
    "index mcp", "index pip", "index dip",
    "middle mcp", "middle pip", "middle dip",
    "ring mcp", "ring pip", "ring dip",
    "little mcp", "little pip", "little dip",
]
PRIMARY_CHANNEL = [12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2]
ABDUCTION_CHANNEL = 15

# Output positions (of the 51) and the angle in degrees that a flex value of 1 gives.
FLEX_OUTPUT = [44, 47, 50, 2, 5, 8, 11, 14, 17, 20, 23, 26, 32, 35, 38]
FLEX_FULL_DEGREES = [20, 55, 80] + [85, 105, 105] * 4
ABDUCTION_OUTPUT = 43
THUMB_CMC_OFFSET = 0.1  # the pose conversion adds it back to the yaw
OUTPUT_COUNT = 51
PI = np.float64(3.1415927)


def finger_channels(channel):
    first = channel - channel % 3 if channel < 12 else 12
    return [first, first + 1, first + 2]


class Mapping:
    """One model's mapping; the parameters come from a generator seeded with k."""

    def __init__(self, k):
        rng = np.random.default_rng(7100 + k)
        self.index = k
        base_gain = 1.15 + 0.45 * k / (MODEL_COUNT - 1)
        self.gain = base_gain + rng.uniform(-0.03, 0.03, size=15)
        self.gamma = 0.75 + 0.75 * ((k * 7) % MODEL_COUNT) / (MODEL_COUNT - 1)
        self.abduction_gain = rng.uniform(0.8, 1.2)
        self.weight = np.zeros((15, CHANNELS))
        for j, primary in enumerate(PRIMARY_CHANNEL):
            others = [c for c in finger_channels(primary) if c != primary]
            cross = rng.uniform(0.05, 0.25)
            split = rng.uniform(0.2, 0.8)
            self.weight[j, primary] = 1.0 - cross
            self.weight[j, others[0]] = cross * split
            self.weight[j, others[1]] = cross * (1.0 - split)

    def flex(self, n):
        """Flex values (..., 15) for normalised channels n (..., 16)."""
        s = np.clip(n @ self.weight.T, 0.0, 1.0)
        return self.gain * s ** self.gamma

    def abduction_degrees(self, n):
        return self.abduction_gain * (-10.0 + 40.0 * np.clip(n[..., ABDUCTION_CHANNEL], 0, 1) ** self.gamma)

    def outputs(self, n):
        """The 51 model outputs (..., 51) this mapping asks for."""
        out = np.zeros(n.shape[:-1] + (OUTPUT_COUNT,))
        radians = self.flex(n) * np.array(FLEX_FULL_DEGREES) * PI / 180.0
        radians[..., 0] -= THUMB_CMC_OFFSET
        out[..., FLEX_OUTPUT] = radians
        out[..., ABDUCTION_OUTPUT] = self.abduction_degrees(n) * PI / 180.0
        return out

    def channels_for(self, flex, abduction_channel=0.5):
        """Normalised channels (16) that this mapping turns into the given 15 flex values,
        as near as channels within [0, 1] come (a channel the solution puts outside is
        clipped)."""
        s = (np.asarray(flex, dtype=np.float64) / self.gain) ** (1.0 / self.gamma)
        n = np.zeros(CHANNELS)
        n[ABDUCTION_CHANNEL] = abduction_channel
        for finger in range(5):
            joints = [j for j in range(15) if finger_channels(PRIMARY_CHANNEL[j])[0] == [12, 9, 6, 3, 0][finger]]
            channels = finger_channels(PRIMARY_CHANNEL[joints[0]])
            block = self.weight[np.ix_(joints, channels)]
            n[channels] = np.linalg.solve(block, s[joints])
        return np.clip(n, 0.0, 1.0)
