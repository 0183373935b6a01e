#!/usr/bin/python3
"""Writes the eighteen placeholder hand-pose models (zephra_00.onnx .. zephra_17.onnx).

    generate.py <output folder>

Deterministic: every random draw comes from a generator with a fixed seed, so the same
numpy and onnx versions write the same bytes. See README.md and synthetic_mapping.py.

The network: "input" [batch, sequence, 32] (16 normalised channels, then their change
since the previous step) and "h0" [2, batch, 64]; two GRU layers of 64 (the reset gate
applied after the recurrent product), then dense 64->32 sigmoid, 32->64 sigmoid and
64->51, giving "output" [batch, sequence, 51] and "hn" [2, batch, 64].

How the weights come about: the first GRU layer keeps a lightly smoothed copy of each
channel, the second mixes each joint's channels with the model's channel weighting, the
two sigmoid layers spread every joint's mix over four sigmoid steps, and the last dense
layer is fitted by least squares to the model's synthetic mapping over random hand
movements run through the real recurrence. Small random weights elsewhere keep the
recurrent and delta paths alive.
"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

from synthetic_mapping import ABDUCTION_CHANNEL, CHANNELS, MODEL_COUNT, OUTPUT_COUNT, Mapping

HIDDEN = 64
INPUTS = 2 * CHANNELS
BOTTLENECK = 32
MIXES = 16  # fifteen joints and the abduction
STEPS_PER_MIX = 4
OPSET = 16
IR_VERSION = 8

CHANNEL_GAIN = 0.5    # first layer: tanh(0.5 * (n - 0.5))
MIX_GAIN = 2.0        # second layer: tanh(2 * weighted channels)
SPLIT_GAIN = 2.0      # 64->32: sigmoid(+-2 * mix)
STEP_GAIN = 6.0       # 32->64: sigmoid(6 * (difference - knot))
STEP_KNOTS = [-0.6, -0.2, 0.2, 0.6]
KEEP_BIAS = -3.0      # update gate bias: keeps about 5 % of the previous state
NOISE = 0.005


def sigmoid(x):
    return 1.0 / (1.0 + np.exp(-x))


class GruLayer:
    """Weights in ONNX layout: W [3H, in], R [3H, H], Wb and Rb [3H], gates z, r, h."""

    def __init__(self, inputs, rng):
        self.w = rng.normal(0.0, NOISE, size=(3 * HIDDEN, inputs))
        self.r = rng.normal(0.0, NOISE, size=(3 * HIDDEN, HIDDEN))
        self.wb = np.zeros(3 * HIDDEN)
        self.rb = rng.normal(0.0, NOISE, size=3 * HIDDEN)
        self.wb[:HIDDEN] = KEEP_BIAS

    def step(self, x, h):
        gx = x @ self.w.T + self.wb
        gh = h @ self.r.T + self.rb
        z = sigmoid(gx[:, :HIDDEN] + gh[:, :HIDDEN])
        r = sigmoid(gx[:, HIDDEN:2 * HIDDEN] + gh[:, HIDDEN:2 * HIDDEN])
        candidate = np.tanh(gx[:, 2 * HIDDEN:] + r * gh[:, 2 * HIDDEN:])
        return (1.0 - z) * candidate + z * h

    def candidate_rows(self):
        return slice(2 * HIDDEN, 3 * HIDDEN)


def mix_weights(mapping):
    """Rows of channel weights per mix: the fifteen joints, then the abduction."""
    rows = np.zeros((MIXES, CHANNELS))
    rows[:15] = mapping.weight
    rows[15, ABDUCTION_CHANNEL] = 1.0
    return rows


def build_layers(mapping, rng):
    first = GruLayer(INPUTS, rng)
    c = first.candidate_rows().start
    for channel in range(CHANNELS):
        first.w[c + channel, channel] = CHANNEL_GAIN
        first.wb[c + channel] = -CHANNEL_GAIN * 0.5

    second = GruLayer(HIDDEN, rng)
    c = second.candidate_rows().start
    rows = mix_weights(mapping)
    for mix in range(MIXES):
        second.w[c + mix, :CHANNELS] += MIX_GAIN * rows[mix]

    dense1_w = rng.normal(0.0, NOISE, size=(HIDDEN, BOTTLENECK))  # MatMul layout [in, out]
    dense1_b = np.zeros(BOTTLENECK)
    for mix in range(MIXES):
        dense1_w[mix, 2 * mix] = SPLIT_GAIN
        dense1_w[mix, 2 * mix + 1] = -SPLIT_GAIN

    dense2_w = rng.normal(0.0, NOISE, size=(BOTTLENECK, HIDDEN))
    dense2_b = np.zeros(HIDDEN)
    for mix in range(MIXES):
        for step, knot in enumerate(STEP_KNOTS):
            unit = STEPS_PER_MIX * mix + step
            dense2_w[2 * mix, unit] = STEP_GAIN
            dense2_w[2 * mix + 1, unit] = -STEP_GAIN
            dense2_b[unit] = -STEP_GAIN * knot
    return first, second, (dense1_w, dense1_b), (dense2_w, dense2_b)


def random_poses(rng, sequences):
    """Channels drawn uniformly, a third of them pushed to a fully straight or bent end."""
    n = rng.uniform(0, 1, size=(sequences, CHANNELS))
    end = rng.uniform(size=n.shape) < 1 / 3
    return np.where(end, rng.integers(0, 2, size=n.shape), n)


def movements(rng, sequences, length):
    """Normalised channel sequences: the hand moves between random poses and holds them."""
    n = np.zeros((length, sequences, CHANNELS))
    current = random_poses(rng, sequences)
    target = random_poses(rng, sequences)
    for t in range(length):
        switch = rng.uniform(size=(sequences, 1)) < 0.05
        target = np.where(switch, random_poses(rng, sequences), target)
        current = current + 0.3 * (target - current)
        n[t] = np.clip(current + rng.normal(0, 0.005, size=current.shape), 0, 1)
    return n


def last_hidden_features(layers, n):
    first, second, (w1, b1), (w2, b2) = layers
    length, sequences, _ = n.shape
    h1 = np.zeros((sequences, HIDDEN))
    h2 = np.zeros((sequences, HIDDEN))
    previous = np.zeros((sequences, CHANNELS))
    features = np.zeros((length, sequences, HIDDEN))
    for t in range(length):
        x = np.concatenate([n[t], n[t] - previous], axis=1)
        previous = n[t]
        h1 = first.step(x, h1)
        h2 = second.step(h1, h2)
        features[t] = sigmoid(sigmoid(h2 @ w1 + b1) @ w2 + b2)
    return features


def fit_output_layer(layers, mapping, rng):
    n = movements(rng, sequences=64, length=400)
    features = last_hidden_features(layers, n)[20:].reshape(-1, HIDDEN)  # past the start-up
    targets = mapping.outputs(n[20:].reshape(-1, CHANNELS))
    design = np.concatenate([features, np.ones((features.shape[0], 1))], axis=1)
    ridge = 1e-6 * np.eye(design.shape[1])
    solution = np.linalg.solve(design.T @ design + ridge, design.T @ targets)
    return solution[:-1], solution[-1]


def f32(name, array):
    return numpy_helper.from_array(np.asarray(array, dtype=np.float32), name)


def i64(name, values):
    return helper.make_node("Constant", [], [name], value=numpy_helper.from_array(np.array(values, dtype=np.int64), name + "_value"))


def gru_initialisers(prefix, layer):
    return [f32(prefix + "_W", layer.w[None]), f32(prefix + "_R", layer.r[None]),
            f32(prefix + "_B", np.concatenate([layer.wb, layer.rb])[None])]


def build_model(k):
    mapping = Mapping(k)
    rng = np.random.default_rng(9300 + k)
    layers = build_layers(mapping, rng)
    out_w, out_b = fit_output_layer(layers, mapping, rng)
    first, second, (w1, b1), (w2, b2) = layers

    initialisers = (gru_initialisers("gru0", first) + gru_initialisers("gru1", second) +
                    [f32("dense0_W", w1), f32("dense0_b", b1), f32("dense1_W", w2), f32("dense1_b", b2),
                     f32("dense2_W", out_w), f32("dense2_b", out_b)])
    nodes = [
        helper.make_node("Transpose", ["input"], ["input_time_major"], perm=[1, 0, 2]),
        i64("h0_first_start", [0]), i64("h0_first_end", [1]), i64("h0_first_axes", [0]),
        helper.make_node("Slice", ["h0", "h0_first_start", "h0_first_end", "h0_first_axes"], ["h0_first"]),
        helper.make_node("GRU", ["input_time_major", "gru0_W", "gru0_R", "gru0_B", "", "h0_first"],
                         ["gru0_Y", "gru0_Y_h"], hidden_size=HIDDEN, linear_before_reset=1),
        i64("gru0_squeeze_axes", [1]),
        helper.make_node("Squeeze", ["gru0_Y", "gru0_squeeze_axes"], ["gru0_out"]),
        i64("h0_second_start", [1]), i64("h0_second_end", [2]), i64("h0_second_axes", [0]),
        helper.make_node("Slice", ["h0", "h0_second_start", "h0_second_end", "h0_second_axes"], ["h0_second"]),
        helper.make_node("GRU", ["gru0_out", "gru1_W", "gru1_R", "gru1_B", "", "h0_second"],
                         ["gru1_Y", "gru1_Y_h"], hidden_size=HIDDEN, linear_before_reset=1),
        i64("gru1_squeeze_axes", [1]),
        helper.make_node("Squeeze", ["gru1_Y", "gru1_squeeze_axes"], ["gru1_out"]),
        helper.make_node("Concat", ["gru0_Y_h", "gru1_Y_h"], ["hn"], axis=0),
        helper.make_node("Transpose", ["gru1_out"], ["gru1_batch_major"], perm=[1, 0, 2]),
        helper.make_node("MatMul", ["gru1_batch_major", "dense0_W"], ["dense0_mm"]),
        helper.make_node("Add", ["dense0_mm", "dense0_b"], ["dense0_sum"]),
        helper.make_node("Sigmoid", ["dense0_sum"], ["dense0_out"]),
        helper.make_node("MatMul", ["dense0_out", "dense1_W"], ["dense1_mm"]),
        helper.make_node("Add", ["dense1_mm", "dense1_b"], ["dense1_sum"]),
        helper.make_node("Sigmoid", ["dense1_sum"], ["dense1_out"]),
        helper.make_node("MatMul", ["dense1_out", "dense2_W"], ["dense2_mm"]),
        helper.make_node("Add", ["dense2_mm", "dense2_b"], ["output"]),
    ]
    graph = helper.make_graph(
        nodes, "main_graph",
        inputs=[helper.make_tensor_value_info("input", TensorProto.FLOAT, ["batch_size", "sequence_length", INPUTS]),
                helper.make_tensor_value_info("h0", TensorProto.FLOAT, [2, "batch_size", HIDDEN])],
        outputs=[helper.make_tensor_value_info("output", TensorProto.FLOAT,
                                               ["batch_size", "sequence_length", OUTPUT_COUNT]),
                 helper.make_tensor_value_info("hn", TensorProto.FLOAT, [2, "batch_size", HIDDEN])],
        initializer=initialisers)
    model = helper.make_model(graph, producer_name="tessaron-zephra-models", producer_version="1",
                              opset_imports=[helper.make_opsetid("", OPSET)])
    model.ir_version = IR_VERSION
    onnx.checker.check_model(model)
    return model


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: generate.py <output folder>")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for k in range(MODEL_COUNT):
        data = build_model(k).SerializeToString()
        path = os.path.join(folder, f"zephra_{k:02d}.onnx")
        with open(path + ".tmp", "wb") as out:
            out.write(data)
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
