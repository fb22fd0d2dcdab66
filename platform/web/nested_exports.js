// Linked after emscripten's own code (--post-js), before the WebAssembly is instantiated.
// Asyncify wraps every export of the program to keep the stack of exports under way: the
// outermost is the one a rewind starts again, and only its end may stop an unwind. A call
// into the program from inside the program (the JavaScript round trip of every call that
// may throw inside a try: stackSave, the dynCall, stackRestore) is never the outermost, so
// it goes straight in; the bookkeeping was most of the cost of such a call.
if (typeof Asyncify === "object" && typeof Asyncify.instrumentWasmExports === "function") {
  const instrument = Asyncify.instrumentWasmExports;
  Asyncify.instrumentWasmExports = (exports) => {
    const wrapped = instrument(exports);
    for (const name of Object.keys(wrapped)) {
      const original = exports[name];
      const outermost = wrapped[name];
      if (typeof original !== "function" || original === outermost) continue;
      wrapped[name] = function () {
        if (Asyncify.exportCallStack.length === 0) return outermost.apply(null, arguments);
        return original.apply(null, arguments);
      };
    }
    return wrapped;
  };
}
