export type QuillState = { name: string };
