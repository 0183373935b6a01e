#!/usr/bin/python3
"""Writes the placeholder finger model of the first-generation glove as flatc JSON.

    generate.py <output .json>

`flatc -b tflite_subset.fbs <output .json>` turns the file into the .tflite model the
program embeds. Deterministic: the one random draw has a fixed seed, so the same numpy
writes the same file. See README.md and synthetic_mapping.py.

The network: FULLY_CONNECTED 15->50 with fused RELU, FULLY_CONNECTED 50->15, LOGISTIC;
input "serving_default_input_3:0" and output "StatefulPartitionedCall:0", both float32
[1, 15]. How the weights come about: forty-five hidden units are hinges on each input at
three knots and five are hinges on each finger's mean at half-bent (see hidden_layer);
the last layer is fitted by ridge least squares to the logit of the synthetic mapping over
random inputs (the one random draw), so the logistic output follows the mapping.
"""
import json
import os
import sys

import numpy as np

from synthetic_mapping import FINGER_SIZE, FINGERS, VALUES, logit_target

HIDDEN = 50
KNOTS = (0.0, 1.0 / 3.0, 2.0 / 3.0)
SEED = 20150
SAMPLES = 20000
RIDGE = 1e-3

INPUT_NAME = "serving_default_input_3:0"
OUTPUT_NAME = "StatefulPartitionedCall:0"
FULLY_CONNECTED = 9
LOGISTIC = 14


def relu(x):
    return np.maximum(x, 0.0)


def sigmoid(x):
    return 1.0 / (1.0 + np.exp(-x))


def forward(weights, inputs):
    """The model's forward pass in float32, as TensorFlow Lite computes it."""
    x = np.asarray(inputs, dtype=np.float32)
    hidden = relu(x @ weights["w1"].T + weights["b1"])
    return sigmoid(hidden @ weights["w2"].T + weights["b2"]).astype(np.float32)


def hidden_layer():
    """Hinges on each input at KNOTS (a piecewise-linear curve per input), then one hinge
    per finger on the mean of its three inputs at half-bent."""
    w1 = np.zeros((HIDDEN, VALUES))
    b1 = np.zeros(HIDDEN)
    unit = 0
    for value in range(VALUES):
        for knot in KNOTS:
            w1[unit, value] = 1.0
            b1[unit] = -knot
            unit += 1
    for finger in range(FINGERS):
        w1[unit, finger * FINGER_SIZE:(finger + 1) * FINGER_SIZE] = 1.0 / FINGER_SIZE
        b1[unit] = -0.5
        unit += 1
    assert unit == HIDDEN
    return w1, b1


def fit():
    w1, b1 = hidden_layer()
    rng = np.random.default_rng(SEED)
    samples = rng.uniform(0.0, 1.0, size=(SAMPLES, VALUES))
    hidden = np.hstack([relu(samples @ w1.T + b1), np.ones((SAMPLES, 1))])
    logits = logit_target(samples)
    solution = np.linalg.solve(hidden.T @ hidden + RIDGE * np.eye(HIDDEN + 1), hidden.T @ logits)
    return {
        "w1": w1.astype(np.float32),
        "b1": b1.astype(np.float32),
        "w2": solution[:HIDDEN].T.astype(np.float32),
        "b2": solution[HIDDEN].astype(np.float32),
    }


def float_bytes(array):
    return list(np.ascontiguousarray(array, dtype="<f4").tobytes())


def tensor(name, shape, buffer=0):
    return {"shape": list(shape), "type": "FLOAT32", "buffer": buffer, "name": name}


def fully_connected(opcode, inputs, output, activation):
    return {
        "opcode_index": opcode,
        "inputs": inputs,
        "outputs": [output],
        "builtin_options_type": "FullyConnectedOptions",
        "builtin_options": {"fused_activation_function": activation},
    }


def model_json(weights):
    tensors = [
        tensor(INPUT_NAME, [1, VALUES]),
        tensor("fennick_finger/hidden/kernel", [HIDDEN, VALUES], 1),
        tensor("fennick_finger/hidden/bias", [HIDDEN], 2),
        tensor("fennick_finger/hidden/Relu", [1, HIDDEN]),
        tensor("fennick_finger/bend/kernel", [VALUES, HIDDEN], 3),
        tensor("fennick_finger/bend/bias", [VALUES], 4),
        tensor("fennick_finger/bend/BiasAdd", [1, VALUES]),
        tensor(OUTPUT_NAME, [1, VALUES]),
    ]
    operators = [
        fully_connected(0, [0, 1, 2], 3, "RELU"),
        fully_connected(0, [3, 4, 5], 6, "NONE"),
        {"opcode_index": 1, "inputs": [6], "outputs": [7]},
    ]
    return {
        "version": 3,
        "operator_codes": [
            {"deprecated_builtin_code": FULLY_CONNECTED, "version": 1, "builtin_code": "FULLY_CONNECTED"},
            {"deprecated_builtin_code": LOGISTIC, "version": 1, "builtin_code": "LOGISTIC"},
        ],
        "subgraphs": [{"tensors": tensors, "inputs": [0], "outputs": [7], "operators": operators, "name": "main"}],
        "description": "MLIR Converted.",
        # Buffer 0 is the format's empty buffer that tensors without constant data name.
        "buffers": [{}] + [{"data": float_bytes(weights[key])} for key in ("w1", "b1", "w2", "b2")],
    }


def read_weights(path):
    """The weights back from a file this script wrote, for references computed from it."""
    with open(path, encoding="utf-8") as file:
        buffers = json.load(file)["buffers"]
    arrays = [np.frombuffer(bytes(buffer["data"]), dtype="<f4") for buffer in buffers[1:5]]
    return {
        "w1": arrays[0].reshape(-1, VALUES),
        "b1": arrays[1],
        "w2": arrays[2].reshape(VALUES, -1),
        "b2": arrays[3],
    }


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: generate.py <output .json>")
    path = sys.argv[1]
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "w", encoding="utf-8") as file:
        json.dump(model_json(fit()), file, separators=(",", ":"))
        file.write("\n")


if __name__ == "__main__":
    main()
