// The WebGL way of drawing the screen into the canvas, beside the 2D
// context's putImageData in brindle_web.js: the screen lives in a texture of
// its size, the changed rows are uploaded into it as the engine holds them
// (0xAARRGGBB words, so bytes B, G, R, A; the shader puts red and blue back
// and takes alpha as opaque, so the words need no conversion), and one
// quad draws the texture onto the canvas pixel for pixel (nearest texels at
// the same size). Yields null where the browser offers no WebGL.
function brindleWebGLPresenter(canvas, width, height) {
  var gl = canvas.getContext('webgl', {
    alpha: false, antialias: false, depth: false, stencil: false,
    premultipliedAlpha: false, preserveDrawingBuffer: false
  });
  if (!gl) return null;

  function shader(type, source) {
    var s = gl.createShader(type);
    gl.shaderSource(s, source);
    gl.compileShader(s);
    return gl.getShaderParameter(s, gl.COMPILE_STATUS) ? s : null;
  }

  // The program, the quad and the texture; made again after a lost context
  // comes back. Yields whether they could be made.
  function build() {
    // The texture's first row is the screen's top: texture y grows downwards.
    var vertex = shader(gl.VERTEX_SHADER,
      'attribute vec2 corner; varying vec2 texel;' +
      'void main() { texel = vec2(corner.x, 1.0 - corner.y);' +
      ' gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0); }');
    var fragment = shader(gl.FRAGMENT_SHADER,
      'precision mediump float; uniform sampler2D screen; varying vec2 texel;' +
      'void main() { gl_FragColor = vec4(texture2D(screen, texel).bgr, 1.0); }');
    if (!vertex || !fragment) return false;
    var program = gl.createProgram();
    gl.attachShader(program, vertex);
    gl.attachShader(program, fragment);
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return false;
    gl.useProgram(program);

    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
    var corner = gl.getAttribLocation(program, 'corner');
    gl.enableVertexAttribArray(corner);
    gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);

    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    gl.viewport(0, 0, width, height);
    return true;
  }
  if (!build()) return null;

  function draw() { gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4); }

  // The engine presents only rows that changed; a context lost and given back
  // starts from an empty texture, so the whole screen is uploaded again from
  // where the engine keeps it (the first row's place, known from the last
  // presentation).
  var screenAddress = -1;
  var lost = false;
  var retired = false;  // a presenter for another screen mode took over
  canvas.addEventListener('webglcontextlost', function (event) {
    event.preventDefault();  // asks the browser to give the context back
    lost = true;
  });
  canvas.addEventListener('webglcontextrestored', function () {
    lost = false;
    if (retired || !build() || screenAddress < 0) return;
    gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE,
                     new Uint8Array(HEAPU8.buffer, screenAddress, width * height * 4));
    draw();
  });

  return {
    name: 'webgl',
    // The engine hands over its own words (see web_backend.cpp).
    takesWords: true,
    present: function (bytes, firstRow, rows) {
      screenAddress = bytes.byteOffset - firstRow * width * 4;
      if (lost) return;
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, firstRow, width, rows, gl.RGBA, gl.UNSIGNED_BYTE,
                       bytes);
      draw();
    },
    // Waits until the browser has drawn what was handed over (benchmarks).
    finish: function () { gl.finish(); },
    // Another presenter takes the canvas over (a new screen mode).
    retire: function () { retired = true; },
    // The canvas's pixels, R, G, B, A from the top row down: drawn again and
    // read back at once, as the drawing buffer is not kept after showing.
    pixels: function () {
      draw();
      var bottomUp = new Uint8Array(width * height * 4);
      gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, bottomUp);
      var rows = new Uint8Array(bottomUp.length);
      var stride = width * 4;
      for (var y = 0; y < height; ++y)
        rows.set(bottomUp.subarray((height - 1 - y) * stride, (height - y) * stride), y * stride);
      return rows;
    }
  };
}
