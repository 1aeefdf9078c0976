// The bare page's module: its canvas, filled to the page at the device's pixel ratio.
"use strict";
window.Module = { canvas: document.getElementById("canvas") };
