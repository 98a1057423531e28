// Where the caret of a one-line text field stands on the screen. A field does not tell, so an
// invisible copy of it, with the same font, spacing and box, holds the text before the caret and a
// marker after it; the marker's place is the caret's.

export interface CaretRect {
  /** Viewport coordinates of the caret's top left corner. */
  left: number;
  top: number;
  /** The height of a line of the field's text. */
  height: number;
}

/** The computed style properties that decide where a character of the field lands. */
const COPIED = [
  "boxSizing",
  "width",
  "height",
  "borderTopWidth",
  "borderRightWidth",
  "borderBottomWidth",
  "borderLeftWidth",
  "borderStyle",
  "paddingTop",
  "paddingRight",
  "paddingBottom",
  "paddingLeft",
  "fontStyle",
  "fontVariant",
  "fontWeight",
  "fontStretch",
  "fontSize",
  "fontFamily",
  "fontKerning",
  "fontFeatureSettings",
  "textAlign",
  "textTransform",
  "textIndent",
  "letterSpacing",
  "wordSpacing",
  "tabSize",
  "direction",
] as const;

export function caretRect(field: HTMLInputElement, position: number): CaretRect {
  const doc = field.ownerDocument;
  const style = doc.defaultView?.getComputedStyle(field);
  const box = field.getBoundingClientRect();
  if (!style) return { left: box.left, top: box.top, height: box.height };

  const mirror = doc.createElement("div");
  mirror.setAttribute("aria-hidden", "true");
  for (const property of COPIED) mirror.style[property] = style[property];
  Object.assign(mirror.style, {
    position: "absolute",
    top: "0",
    left: "-10000px",
    visibility: "hidden",
    overflow: "hidden",
    // One line, blanks kept, as the field shows its value.
    whiteSpace: "pre",
    // A field centres its line vertically; a line as tall as the content box does the same.
    lineHeight: `${field.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom)}px`,
  });
  const value = field.value;
  const at = Math.max(0, Math.min(position, value.length));
  mirror.textContent = value.slice(0, at);
  const marker = doc.createElement("span");
  // Something after the caret gives the marker a height even at the end of the text.
  marker.textContent = value.slice(at) || ".";
  mirror.appendChild(marker);
  doc.body.appendChild(mirror);
  try {
    const borderLeft = parseFloat(style.borderLeftWidth) || 0;
    const borderTop = parseFloat(style.borderTopWidth) || 0;
    return {
      left: box.left + borderLeft + marker.offsetLeft - field.scrollLeft,
      top: box.top + borderTop + marker.offsetTop,
      height: marker.offsetHeight,
    };
  } finally {
    mirror.remove();
  }
}
