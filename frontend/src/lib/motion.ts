// Decorative loops stop where nobody sees them: everywhere while the page is hidden (its
// window hidden or minimised), and on the screens while a dialog covers them. The classes
// set here on the body are what base.css pauses the animations by.

/** Calls `onchange` with whether the page is hidden, now and on every change until the
 * returned function is called. */
export function watchVisibility(doc: Document, onchange: (hidden: boolean) => void): () => void {
  const update = () => onchange(doc.hidden);
  update();
  doc.addEventListener("visibilitychange", update);
  return () => doc.removeEventListener("visibilitychange", update);
}

/** Keeps "page-hidden" on the root element in step with the page's visibility. */
export function followVisibility(doc: Document): () => void {
  return watchVisibility(doc, (hidden) => doc.body.classList.toggle("page-hidden", hidden));
}

let covering = 0;

/** A dialog covers the screens until the returned function is called. */
export function coverScreens(doc: Document): () => void {
  covering += 1;
  doc.body.classList.add("covered");
  let released = false;
  return () => {
    if (released) return;
    released = true;
    covering -= 1;
    if (covering === 0) doc.body.classList.remove("covered");
  };
}
