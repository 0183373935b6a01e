export const en = { quill: { title: "Quill" }, quill2: { title: "Quill2" } };
