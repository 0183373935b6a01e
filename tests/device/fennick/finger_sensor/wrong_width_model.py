#!/usr/bin/python3
"""Writes a copy of the placeholder model's JSON whose input is 16 wide, not 15:

    wrong_width_model.py <model .json> <output .json>

A model that loads and makes an interpreter but whose runs refuse the estimator's
60-byte input, for the tests of a failing run."""
import json
import sys

WIDTH = 16
HIDDEN = 50

with open(sys.argv[1], encoding="utf-8") as file:
    model = json.load(file)
tensors = model["subgraphs"][0]["tensors"]
tensors[0]["shape"] = [1, WIDTH]
tensors[1]["shape"] = [HIDDEN, WIDTH]
model["buffers"][tensors[1]["buffer"]]["data"] = [0] * (4 * HIDDEN * WIDTH)
with open(sys.argv[2], "w", encoding="utf-8") as file:
    json.dump(model, file)
