// quill_set_name and the other commands of QuillDevice.
