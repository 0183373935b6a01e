// The card of a Quill2 as the tests drive it.
