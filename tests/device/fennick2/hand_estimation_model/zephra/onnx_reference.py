"""A small numpy interpreter of the ONNX operators the hand-pose models use, computing
in float32 as the program does; the reference the program's results are checked
against."""
import numpy as np
import onnx
from onnx import numpy_helper

F = np.float32


def sigmoid(x):
    return (F(1) / (F(1) + np.exp(-x))).astype(F)


def gru(inputs, attrs):
    x, w, r, b = inputs[:4]
    h = inputs[5][0] if len(inputs) > 5 and inputs[5] is not None else None
    size = attrs["hidden_size"]
    assert attrs.get("linear_before_reset", 0) == 1
    w, r = w[0], r[0]
    wb, rb = b[0][:3 * size], b[0][3 * size:]
    if h is None:
        h = np.zeros((x.shape[1], size), dtype=F)
    wz, wr, wh = w[:size], w[size:2 * size], w[2 * size:]
    rz, rr, rh = r[:size], r[size:2 * size], r[2 * size:]
    ys = []
    for t in range(x.shape[0]):
        xt = x[t]
        z = sigmoid(xt @ wz.T + h @ rz.T + wb[:size] + rb[:size])
        rg = sigmoid(xt @ wr.T + h @ rr.T + wb[size:2 * size] + rb[size:2 * size])
        candidate = np.tanh(xt @ wh.T + wb[2 * size:] + rg * (h @ rh.T + rb[2 * size:])).astype(F)
        h = ((F(1) - z) * candidate + z * h).astype(F)
        ys.append(h)
    return [np.stack(ys)[:, None], h[None]]


def slice_op(inputs, attrs):
    data, starts, ends, axes = inputs
    index = [slice(None)] * data.ndim
    for s, e, a in zip(starts, ends, axes):
        index[int(a)] = slice(int(s), int(e))
    return [data[tuple(index)]]


OPERATORS = {
    "Transpose": lambda i, a: [np.transpose(i[0], a["perm"])],
    "Constant": lambda i, a: [a["value"]],
    "Slice": slice_op,
    "GRU": gru,
    "Squeeze": lambda i, a: [np.squeeze(i[0], axis=tuple(int(v) for v in i[1]))],
    "Concat": lambda i, a: [np.concatenate(i, axis=a["axis"])],
    "MatMul": lambda i, a: [(i[0] @ i[1]).astype(F)],
    "Add": lambda i, a: [(i[0] + i[1]).astype(F)],
    "Sigmoid": lambda i, a: [sigmoid(i[0])],
}


def attribute(a):
    if a.type == onnx.AttributeProto.TENSOR:
        return numpy_helper.to_array(a.t)
    return onnx.helper.get_attribute_value(a)


class Model:
    def __init__(self, path):
        self.graph = onnx.load(path).graph
        self.initialisers = {t.name: numpy_helper.to_array(t) for t in self.graph.initializer}

    def run(self, feeds):
        values = dict(self.initialisers)
        values.update({k: np.asarray(v, dtype=F) for k, v in feeds.items()})
        for node in self.graph.node:
            inputs = [values[name] if name else None for name in node.input]
            attrs = {a.name: attribute(a) for a in node.attribute}
            for name, value in zip(node.output, OPERATORS[node.op_type](inputs, attrs)):
                values[name] = value
        return {o.name: values[o.name] for o in self.graph.output}
