"""The invented mapping the placeholder finger model is fitted to.

The model of a first-generation glove's hand takes fifteen normalised finger-sensor
values in [0, 1] and gives fifteen finger bend values in (0, 1), both in the model's
input order: index, middle, ring, little, thumb, three values each (the program feeds
each finger's three inputs from two sensor channels, see README.md).

The mapping: each value follows its own input along a gentle curve, drawn a quarter of
the way towards the mean of its finger's three inputs so that the joints of one finger
move together, and passes through a logistic step centred on half-bent, so that it
eases off at both ends:

    value[j] = logistic(GAIN * ((1 - PULL) * x[j] ** CURVE + PULL * mean(finger of j) - 0.5))

A straight hand (all 0) gives about 0.047 everywhere, a fist (all 1) about 0.953.
"""
import numpy as np

VALUES = 15
FINGER_SIZE = 3
FINGERS = VALUES // FINGER_SIZE
GAIN = 6.0
CURVE = 1.25
PULL = 0.25


def logit_target(inputs):
    """The mapping before its logistic step, for input rows [..., 15] in [0, 1]."""
    x = np.clip(np.asarray(inputs, dtype=np.float64), 0.0, 1.0)
    fingers = x.reshape(x.shape[:-1] + (FINGERS, FINGER_SIZE))
    means = np.repeat(fingers.mean(axis=-1), FINGER_SIZE, axis=-1)
    return GAIN * ((1.0 - PULL) * x ** CURVE + PULL * means - 0.5)


def target(inputs):
    """The mapping for input rows [..., 15] in [0, 1]."""
    return 1.0 / (1.0 + np.exp(-logit_target(inputs)))
